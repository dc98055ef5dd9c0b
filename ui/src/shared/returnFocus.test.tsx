import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import { HelpGuide } from '../features/help/HelpGuide';
import { MessageBox } from './MessageBox';

function Refusal() {
  const [message, setMessage] = useState<string | null>(null);
  return (
    <>
      <button type="button" onClick={() => setMessage('Not enough gold')}>
        Upgrade
      </button>
      <MessageBox message={message} onClose={() => setMessage(null)} />
    </>
  );
}

describe('a dialog closed with Esc', () => {
  it.each([
    ['the message box', () => render(<Refusal />), 'Upgrade', 'alertdialog'],
    ['the help guide', () => render(<HelpGuide />), 'Help', 'dialog'],
  ])('gives the focus back to the control that opened it: %s', async (_, mount, opener, role) => {
    mount();
    const button = screen.getByRole('button', { name: opener });
    button.focus();
    fireEvent.click(button);
    const dialog = await screen.findByRole(role);
    await waitFor(() => expect(dialog.contains(document.activeElement)).toBe(true));
    fireEvent.keyDown(document.activeElement ?? dialog, { key: 'Escape' });
    await waitFor(() => expect(screen.queryByRole(role)).toBeNull());
    expect(document.activeElement).toBe(button);
  });
});
