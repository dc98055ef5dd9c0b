// The host's updater, typed: its commands and the events it sends while it
// checks, downloads and installs.

import { invoke, listen, type HostEvent } from './bridge';

/** A release the updater offers, as the host sends it. */
export interface UpdateInfo {
  version: string;
  download_url: string;
  notes: string;
  file_size: number | null;
  release_date: string | null;
}

export type DownloadStatus = 'checking' | 'downloading' | 'completed' | 'failed' | 'installing';

export interface DownloadProgress {
  downloaded: number;
  total: number;
  percentage: number | null;
  status: DownloadStatus;
}

export type UpdaterEvent =
  | 'update-available'
  | 'download-progress'
  | 'download-complete'
  | 'download-error'
  | 'update-installing';

/** The two doors of the bridge the updater uses; tests hand in their own. */
export interface UpdaterBridge {
  invoke: typeof invoke;
  listen: typeof listen;
}

export interface Updater {
  isUpdateReady(): Promise<boolean>;
  getUpdateInfo(): Promise<UpdateInfo | null>;
  /** "No updates available", or a text naming the version found. */
  checkForUpdates(): Promise<string>;
  downloadUpdate(): Promise<string>;
  installUpdate(): Promise<unknown>;
  skipVersion(version: string): Promise<unknown>;
  listen(event: UpdaterEvent, handler: (event: HostEvent) => void): Promise<() => void>;
}

export function createUpdater(bridge: UpdaterBridge = { invoke, listen }): Updater {
  return {
    isUpdateReady: () => bridge.invoke<boolean>('is_update_ready'),
    getUpdateInfo: () => bridge.invoke<UpdateInfo | null>('get_update_info'),
    checkForUpdates: () => bridge.invoke<string>('check_for_updates'),
    downloadUpdate: () => bridge.invoke<string>('download_update'),
    installUpdate: () => bridge.invoke('install_update'),
    skipVersion: (version) => bridge.invoke('skip_version', { version }),
    listen: (event, handler) => bridge.listen(event, handler),
  };
}

/**
 * Tells the host that the interface has loaded, so this start counts as good;
 * answers, once, the sentence about an update that could not start and was
 * rolled back, or null.
 */
export function reportInterfaceLoaded(bridge: Pick<UpdaterBridge, 'invoke'> = { invoke }) {
  return bridge.invoke<string | null>('report_interface_loaded');
}
