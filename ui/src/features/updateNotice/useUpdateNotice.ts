import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { HostEvent } from '../../host/bridge';
import {
  createUpdater,
  type DownloadProgress,
  type UpdateInfo,
  type UpdaterBridge,
  type UpdaterEvent,
} from '../../host/updater';
import { error as notifyError, success as notifySuccess } from '../../shared/toaster';
import { versionFromCheckResult } from './formatBytes';

const LOG = '[UpdateChecker]';
export const FIRST_CHECK_DELAY_MS = 5000;
export const READINESS_REFRESH_MS = 60000;
const BUTTON_NAME = 'Update & Restart';

function text(reason: unknown): string {
  return typeof reason === 'string' ? reason : reason instanceof Error ? reason.message : '';
}

/** The update notice's state, timers, event subscriptions and actions. */
export function useUpdateNotice(bridge?: UpdaterBridge) {
  const updater = useMemo(() => createUpdater(bridge), [bridge]);
  const [info, setInfo] = useState<UpdateInfo | null>(null);
  const [progress, setProgress] = useState<DownloadProgress | null>(null);
  const [ready, setReady] = useState(false);
  const [open, setOpen] = useState(false);
  const [installing, setInstalling] = useState(false);
  const [downloading, setDownloading] = useState(false);
  // The version whose installer is downloaded, read by the event handlers,
  // which outlive the render that subscribed them.
  const readyVersion = useRef<string | null>(null);

  const refreshReadiness = useCallback(async () => {
    try {
      const isReady = await updater.isUpdateReady();
      setReady(isReady);
      if (!isReady) readyVersion.current = null;
      if (isReady) {
        const stored = await updater.getUpdateInfo();
        if (stored) {
          readyVersion.current = stored.version;
          setInfo(stored);
        }
      }
    } catch (reason) {
      console.error('Failed to check update status:', reason);
    }
  }, [updater]);

  const check = useCallback(async () => {
    notifySuccess('Checking for Updates...', { description: 'Please wait...', duration: 2000 });
    console.log(`${LOG} Calling check_for_updates...`);
    try {
      const result = await updater.checkForUpdates();
      console.log(`${LOG} Update check result:`, result);
      if (result === 'No updates available') {
        notifySuccess('No Updates', { description: 'You are running the latest version' });
      } else {
        const version = versionFromCheckResult(result);
        if (version) {
          console.log(`${LOG} Detected update version:`, version);
          notifySuccess('Update Available!', {
            description: `Version ${version} is available. Downloading in background...`,
            duration: 5000,
          });
        }
      }
    } catch (reason) {
      console.error(`${LOG} Update check failed:`, reason);
      notifyError('Update Check Failed', {
        description: text(reason) || 'Could not check for updates. Will retry automatically.',
      });
    }
  }, [updater]);

  const download = useCallback(async () => {
    const current = info;
    if (!current) return;
    setDownloading(true);
    notifySuccess('Downloading Update', {
      description: `Downloading version ${current.version}...`,
    });
    try {
      const result = await updater.downloadUpdate();
      console.log(`${LOG} Download result:`, result);
    } catch (reason) {
      setDownloading(false);
      notifyError('Download Failed', { description: text(reason) || 'Failed to start download' });
    }
  }, [updater, info]);

  const install = useCallback(async () => {
    if (!ready) return;
    setInstalling(true);
    notifySuccess('Installing Update', {
      description: 'The installer will start and the app will close...',
    });
    try {
      await updater.installUpdate();
    } catch (reason) {
      setInstalling(false);
      notifyError('Installation Failed', {
        description: text(reason) || 'Failed to start installer',
      });
    }
  }, [updater, ready]);

  const skip = useCallback(async () => {
    const current = info;
    if (!current) return;
    try {
      await updater.skipVersion(current.version);
      setOpen(false);
      setReady(false);
      readyVersion.current = null;
      setInfo(null);
      notifySuccess('Update Skipped', {
        description: `Version ${current.version} will not be offered again`,
      });
    } catch (reason) {
      console.error(`${LOG} Skip failed:`, reason);
    }
  }, [updater, info]);

  const later = useCallback(() => setOpen(false), []);

  useEffect(() => {
    void Promise.resolve().then(refreshReadiness);
    console.log(`${LOG} Auto-checking for updates on mount...`);
    const firstCheck = setTimeout(() => void check(), FIRST_CHECK_DELAY_MS);
    const refresh = setInterval(() => void refreshReadiness(), READINESS_REFRESH_MS);

    console.log(`${LOG} Setting up event listeners...`);
    const handlers: [UpdaterEvent, (event: HostEvent) => void][] = [
      [
        'update-available',
        (event) => {
          const offered = event.payload as UpdateInfo;
          // Every later check announces the same version again. Once its
          // installer is here the top bar's button already offers it; opening
          // the card would pull that button from under the player's pointer.
          if (readyVersion.current === offered.version) return;
          setInfo(offered);
          setOpen(true);
          notifySuccess('Update Available', {
            description: `Version ${offered.version} will download in the background`,
            duration: 5000,
          });
        },
      ],
      ['download-progress', (event) => setProgress(event.payload as DownloadProgress)],
      [
        'download-complete',
        (event) => {
          const done = event.payload as UpdateInfo;
          readyVersion.current = done.version;
          setReady(true);
          setDownloading(false);
          setProgress((last) => (last ? { ...last, status: 'completed', percentage: 100 } : last));
          notifySuccess('Update Ready', {
            description: `Version ${done.version} is ready to install. Click "${BUTTON_NAME}" when you're ready.`,
            duration: 10000,
          });
        },
      ],
      ['update-installing', () => setInstalling(true)],
      [
        'download-error',
        (event) => {
          setDownloading(false);
          notifyError('Download Failed', { description: String(event.payload) });
        },
      ],
    ];
    const subscriptions = handlers.map(([name, handler]) =>
      updater.listen(name, handler).catch((reason: unknown) => {
        console.error(`${LOG} Could not listen to ${name}:`, reason);
        return undefined;
      }),
    );

    return () => {
      clearTimeout(firstCheck);
      clearInterval(refresh);
      for (const subscription of subscriptions) void subscription.then((unlisten) => unlisten?.());
    };
  }, [updater, check, refreshReadiness]);

  return {
    info,
    progress,
    ready,
    open,
    installing,
    downloading,
    check,
    download,
    install,
    skip,
    later,
    show: () => setOpen(true),
  };
}
