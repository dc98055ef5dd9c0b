import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { info } from '../../shared/toaster';
import { useAuthStore } from '../../state/authStore';
import { useUiStore } from '../../state/uiStore';
import { installFakeHost } from '../../test/fakeHost';
import { ChatPanel } from './ChatPanel';
import { FakeSocket, recordingLog, socketFactory } from '../../test/fakeSocket';

vi.mock('../../shared/toaster', () => ({ info: vi.fn() }));

const ada = { id: 7, username: 'ada', email: 'ada@example.test', vipLevel: 0 };

async function renderPanel(notify: (args: Record<string, unknown>) => unknown = () => null) {
  installFakeHost({ get_chat_endpoint: () => 'ws://127.0.0.1:25565/ws', notify });
  const factory = socketFactory();
  const { log } = recordingLog();
  render(<ChatPanel log={log} createSocket={factory.create} />);
  await waitFor(() => expect(factory.sockets).toHaveLength(1));
  const socket = factory.last();
  return { socket, factory };
}

function connect(socket: FakeSocket) {
  act(() => {
    socket.open();
    socket.receive({ type: 'auth_success', userId: 7 });
    socket.receive({
      type: 'users_online',
      users: [
        { id: 7, name: 'ada' },
        { id: 8, name: 'bob', status: 'away' },
      ],
    });
  });
}

let serverId = 100;
function chat(socket: FakeSocket, channel: string, text: string, from = { id: 8, name: 'bob' }) {
  act(() =>
    socket.receive({
      type: 'chat',
      id: serverId++,
      userId: from.id,
      senderName: from.name,
      text,
      channel,
      timestamp: Date.now(),
    }),
  );
}

// The tabs' names, which carry their unread counts.
const tabs = () =>
  Array.from(document.querySelectorAll('[role="tab"]'), (t) => t.getAttribute('aria-label'));
const tab = (label: string) => screen.getByLabelText(label, { selector: '[role="tab"]' });
const button = (label: string) => screen.getByLabelText(label, { selector: 'button' });

beforeEach(() => {
  localStorage.clear();
  vi.mocked(info).mockClear();
  useAuthStore.setState({ token: 'tok', user: ada, isAuthenticated: true });
});
afterEach(() => {
  useAuthStore.setState({ token: null, user: null, isAuthenticated: false });
});

describe('ChatPanel', () => {
  it('shows each state of the message area and the online line', async () => {
    const { socket } = await renderPanel();
    expect(screen.getByText('Connecting to chat...')).toBeTruthy();
    expect((screen.getByLabelText('Message') as HTMLInputElement).disabled).toBe(true);
    expect(screen.getByPlaceholderText('Connecting...')).toBeTruthy();
    connect(socket);
    expect(screen.getByText('No messages yet')).toBeTruthy();
    expect(screen.getByText('2 online')).toBeTruthy();
    expect((screen.getByPlaceholderText('Message #global...') as HTMLInputElement).disabled).toBe(
      false,
    );
    expect(screen.getByText('Press Enter to send')).toBeTruthy();
    expect(screen.getByLabelText('Connected')).toBeTruthy();

    chat(socket, 'global', 'hi <b>@ada</b> see #market');
    const list = screen.getByLabelText('Messages');
    expect(within(list).getByText('bob')).toBeTruthy();
    // Markup stays text; the mention and the tag are picked out.
    expect(within(list).getByText('@ada').tagName).toBe('SPAN');
    expect(within(list).getByText('#market')).toBeTruthy();
    expect(list.textContent).toContain('hi <b>@ada</b> see #market');
    expect(list.querySelector('b')).toBeNull();

    act(() => socket.drop());
    expect(screen.getByText('Disconnected - will retry')).toBeTruthy();
    expect(screen.getByLabelText('Disconnected')).toBeTruthy();
  });

  it('counts unread messages per channel unless they are in view or muted', async () => {
    const { socket } = await renderPanel();
    connect(socket);
    chat(socket, 'global', 'seen at once');
    chat(socket, 'trade', 'one');
    chat(socket, 'trade', 'two');
    expect(tabs()).toEqual(['Global', 'Alliance', 'Trade, 2 unread', 'Recruit']);
    fireEvent.click(tab('Trade, 2 unread'));
    expect(tab('Trade').getAttribute('aria-selected')).toBe('true');
    expect(screen.getByText('two')).toBeTruthy();

    // Minimised: even the active channel counts; the closed button shows the sum.
    fireEvent.click(button('Minimize'));
    chat(socket, 'trade', 'three');
    chat(socket, 'recruit', 'four');
    fireEvent.click(button('Close chat'));
    const closed = screen.getByText('Chat').closest('button');
    expect(closed?.textContent).toBe('Chat2');
    if (closed) fireEvent.click(closed);
    expect(tabs()).toEqual(['Global', 'Alliance', 'Trade', 'Recruit, 1 unread']);

    fireEvent.click(button('Mute'));
    chat(socket, 'global', 'quiet @ada');
    expect(tabs()).toEqual(['Global', 'Alliance', 'Trade', 'Recruit, 1 unread']);
    expect(info).not.toHaveBeenCalled();
    // Own messages never count.
    fireEvent.click(button('Unmute'));
    chat(socket, 'global', 'mine', { id: 7, name: 'ada' });
    expect(tabs()).toEqual(['Global', 'Alliance', 'Trade', 'Recruit, 1 unread']);
  });

  it('marks a mention and announces it when it arrives out of view', async () => {
    const { socket } = await renderPanel();
    connect(socket);
    chat(socket, 'trade', 'hey @ADA, wood?');
    expect(info).toHaveBeenCalledWith('bob mentioned you', {
      description: 'in Trade: hey @ADA, wood?',
    });
    chat(socket, 'global', 'and @ada here');
    expect(info).toHaveBeenCalledTimes(1);
    fireEvent.click(tab('Trade, 1 unread'));
    const bubble = screen.getByText('@ADA').closest('div');
    expect(bubble?.className).toContain('border-primary');
  });

  it('sends on Enter (not Shift+Enter) and shows the message once, echo included', async () => {
    const { socket } = await renderPanel();
    connect(socket);
    const input = screen.getByLabelText('Message');
    fireEvent.change(input, { target: { value: '   ' } });
    fireEvent.keyDown(input, { key: 'Enter' });
    fireEvent.change(input, { target: { value: ' hello ' } });
    fireEvent.keyDown(input, { key: 'Enter', shiftKey: true });
    expect(socket.types()).toEqual(['auth']);
    fireEvent.keyDown(input, { key: 'Enter' });
    const sent = socket.sent[1] as { text: string; timestamp: number };
    expect(sent).toMatchObject({ type: 'chat', channel: 'global', text: ' hello ' });
    expect((input as HTMLInputElement).value).toBe('');
    act(() =>
      socket.receive({
        type: 'chat',
        id: 555,
        userId: 7,
        senderName: 'ada',
        text: ' hello ',
        channel: 'global',
        timestamp: sent.timestamp + 3,
        clientTimestamp: sent.timestamp,
      }),
    );
    expect(screen.getAllByText('hello', { exact: false })).toHaveLength(1);
    const stored = JSON.parse(localStorage.getItem('kelvaro_chat_messages') ?? '[]');
    expect(stored.map((m: { id: string }) => m.id)).toEqual(['555']);
  });

  it('suggests online names after @ and puts the chosen one in', async () => {
    const { socket } = await renderPanel();
    connect(socket);
    const input = screen.getByLabelText('Message');
    fireEvent.change(input, { target: { value: 'hi @' } });
    expect(screen.getByText('Mention someone (2 online)')).toBeTruthy();
    fireEvent.change(input, { target: { value: 'hi @zz' } });
    expect(screen.queryByText(/Mention someone \(/)).toBeNull();
    fireEvent.change(input, { target: { value: 'hi @B' } });
    fireEvent.click(screen.getByText('bob').closest('button') as HTMLButtonElement);
    expect((input as HTMLInputElement).value).toBe('hi @bob ');
    expect(document.activeElement).toBe(input);
    expect(screen.queryByText(/Mention someone \(/)).toBeNull();
  });

  it('tells the desktop of a mention only while the window is in the background', async () => {
    const notify = vi.fn<(args: Record<string, unknown>) => unknown>(() => null);
    const { socket } = await renderPanel(notify);
    connect(socket);
    const focused = vi.spyOn(document, 'hasFocus');
    focused.mockReturnValue(true);
    chat(socket, 'global', 'hi @ada');
    expect(notify).not.toHaveBeenCalled();
    focused.mockReturnValue(false);
    chat(socket, 'global', 'still there, @ada?');
    await waitFor(() => expect(notify).toHaveBeenCalledTimes(1));
    expect(notify.mock.calls[0]?.[0]).toMatchObject({
      title: 'bob mentioned you',
      body: 'in Global: still there, @ada?',
    });
    chat(socket, 'global', 'no mention here');
    expect(notify).toHaveBeenCalledTimes(1);
  });

  it('ends the connection on a new token and signs the fresh one in with it', async () => {
    const { socket, factory } = await renderPanel();
    connect(socket);
    expect(socket.sent[0]).toEqual({ type: 'auth', token: 'tok' });

    act(() => useAuthStore.setState({ token: 'tok2' }));
    expect(socket.readyState).toBe(FakeSocket.CLOSED);
    expect(factory.sockets).toHaveLength(2);
    const fresh = factory.last();
    act(() => fresh.open());
    expect(fresh.sent).toEqual([{ type: 'auth', token: 'tok2' }]);
    // The old socket is heard no more.
    chat(socket, 'global', 'from the old session');
    expect(screen.queryByText('from the old session')).toBeNull();
    act(() => fresh.receive({ type: 'auth_success', userId: 7 }));
    chat(fresh, 'global', 'from the new session');
    expect(screen.getByText('from the new session')).toBeTruthy();
  });

  it('closes on Esc', async () => {
    const { socket } = await renderPanel();
    connect(socket);
    fireEvent.keyDown(screen.getByLabelText('Message'), { key: 'Escape' });
    expect(screen.queryByRole('textbox')).toBeNull();
  });

  it('opens and focuses its input on each focus request', async () => {
    const { socket } = await renderPanel();
    connect(socket);
    fireEvent.click(button('Close chat'));
    expect(screen.queryByRole('textbox')).toBeNull();
    act(() => useUiStore.getState().requestChatFocus());
    expect(document.activeElement).toBe(screen.getByLabelText('Message'));
  });
});
