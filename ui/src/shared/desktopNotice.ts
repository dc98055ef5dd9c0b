// Tells the player something through the desktop's notification area: only
// when "Enable Notifications" is on and the window is in the background (in
// front, the page itself shows what happened). Activating the notice brings
// the window forward on `route` (the frame follows the host's
// "notification-activated" event).

import { invoke } from '../host/bridge';
import { useGameSettings } from '../state/gameSettings';

export interface DesktopNotice {
  title: string;
  body: string;
  /** The page to show when the player activates the notice, such as "/kingdom". */
  route?: string;
}

/** The window is hidden or another window has the focus. */
export function windowInBackground(): boolean {
  return document.visibilityState === 'hidden' || !document.hasFocus();
}

let warned = false;

/**
 * Sends the notice when the preferences and the window allow; resolves with
 * whether the desktop took it. Never throws: a desktop without a notification
 * service is reported once on the console.
 */
export async function tellPlayer(notice: DesktopNotice): Promise<boolean> {
  if (!useGameSettings.getState().settings.notifications || !windowInBackground()) return false;
  try {
    await invoke('notify', {
      title: notice.title,
      body: notice.body,
      ...(notice.route ? { route: notice.route } : {}),
    });
    return true;
  } catch (reason) {
    if (!warned) {
      warned = true;
      console.warn('Desktop notice not shown:', reason);
    }
    return false;
  }
}
