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
