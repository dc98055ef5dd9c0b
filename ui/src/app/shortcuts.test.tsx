// The frame's keyboard shortcuts: what each key does on a game page, and that
// none fires while the player types in a field or where the key already has
// a meaning.
import { act, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { apiClient } from '../host/apiClient';
import { useUiStore } from '../state/uiStore';
import { useCollectNotice } from '../state/resources';
import { apiRoutes, installFakeHost, ok, type FakeHost } from '../test/fakeHost';
import { useShortcuts } from './frame/useShortcuts';

function Page() {
  useShortcuts();
  return (
    <div>
      <input aria-label="name" type="text" />
      <input aria-label="agree" type="checkbox" />
      <textarea aria-label="message" />
      <select aria-label="pick">
        <option>a</option>
      </select>
      <div aria-label="notes" contentEditable suppressContentEditableWarning />
      <button type="button">Upgrade</button>
      <div role="menu" aria-label="menu" tabIndex={-1} />
      <p>plain text</p>
    </div>
  );
}

let host: FakeHost;
const collects = () => host.calls.filter((c) => c.args.endpoint === '/api/kingdom/collect').length;
const chatRequests = () => useUiStore.getState().chatFocusRequests;

beforeEach(() => {
  host = installFakeHost({
    api_request: apiRoutes({
      'POST /api/kingdom/collect': ok({ resources: { gold: 5 }, collected: { gold: 5 } }),
    }),
  });
  apiClient.setToken('t');
  useUiStore.setState({ chatFocusRequests: 0, mobileMenuOpen: false, activeModal: null });
  useCollectNotice.setState({ notice: null, viewers: 1 });
});

afterEach(() => useUiStore.setState({ mobileMenuOpen: false, activeModal: null }));

const press = (target: Element | Window, key: string, extra: KeyboardEventInit = {}) =>
  act(() => void fireEvent.keyDown(target, { key, bubbles: true, ...extra }));

describe('frame shortcuts', () => {
  it('Enter on the page asks the chat for its input; C collects; Esc closes the menu and modal', async () => {
    const { getByText } = render(<Page />);
    const page = getByText('plain text');
    press(page, 'Enter');
    expect(chatRequests()).toBe(1);

    press(page, 'c');
    press(page, 'C');
    await act(async () => undefined);
    expect(collects()).toBeGreaterThanOrEqual(1);

    useUiStore.setState({ mobileMenuOpen: true, activeModal: 'shop' });
    press(page, 'Escape');
    expect(useUiStore.getState().mobileMenuOpen).toBe(false);
    expect(useUiStore.getState().activeModal).toBeNull();
  });

  it.each(['name', 'message', 'pick', 'notes'])(
    'typing in the %s field fires no shortcut, Esc included',
    async (label) => {
      const { getByLabelText } = render(<Page />);
      const field = getByLabelText(label);
      useUiStore.setState({ mobileMenuOpen: true });
      for (const key of ['Enter', 'c', 'C', 'Escape']) press(field, key);
      await act(async () => undefined);
      expect(chatRequests()).toBe(0);
      expect(collects()).toBe(0);
      expect(useUiStore.getState().mobileMenuOpen).toBe(true);
    },
  );

  it.each([
    ['a focused button (Enter activates it)', 'Upgrade', {}],
    ['a menu (letters pick items)', 'menu', {}],
    ['Ctrl held (copy)', 'plain text', { ctrlKey: true }],
    ['a held-down key', 'plain text', { repeat: true }],
  ])('no Enter or C shortcut in %s', async (_what, label, extra) => {
    const { getByText, queryByLabelText } = render(<Page />);
    const target = queryByLabelText(label) ?? getByText(label);
    press(target, 'Enter', extra);
    press(target, 'c', extra);
    await act(async () => undefined);
    expect(chatRequests()).toBe(0);
    expect(collects()).toBe(0);
  });

  it('a checkbox is no typing field: C still collects there', async () => {
    const { getByLabelText } = render(<Page />);
    press(getByLabelText('agree'), 'c');
    await act(async () => undefined);
    expect(collects()).toBe(1);
  });
});
