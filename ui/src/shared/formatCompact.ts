/** Amounts for display: 1.5K, 2.5M; smaller and negative amounts with digit grouping. */
export function formatCompact(value: number | null | undefined): string {
  if (value === null || value === undefined || typeof value !== 'number' || Number.isNaN(value)) {
    return '0';
  }
  if (value >= 1_000_000) return `${(value / 1_000_000).toFixed(1)}M`;
  if (value >= 1_000) return `${(value / 1_000).toFixed(1)}K`;
  return value.toLocaleString();
}
