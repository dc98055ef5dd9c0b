const UNITS = ['B', 'KB', 'MB', 'GB'];

/** A byte count for people: "0 B", "1.5 KB", "1 MB". */
export function formatBytes(bytes: number): string {
  if (!bytes) return '0 B';
  const index = Math.min(Math.floor(Math.log(bytes) / Math.log(1024)), UNITS.length - 1);
  const value = Math.round((bytes / 1024 ** index) * 100) / 100;
  return `${value} ${UNITS[index]}`;
}

/** The version in a check result "Update available: {version}|{url}", or null. */
export function versionFromCheckResult(result: string): string | null {
  const prefix = 'Update available:';
  if (!result.startsWith(prefix)) return null;
  const match = /^\s*([^|\s]*)/.exec(result.slice(prefix.length));
  return match?.[1] ? match[1] : null;
}
