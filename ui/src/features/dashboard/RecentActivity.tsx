const ENTRIES: readonly [string, string][] = [
  ['Resources collected from kingdom', 'Just now'],
  ['Daily quest completed', '2 hours ago'],
  ['Gained 150 XP from combat', '5 hours ago'],
  ['Building upgraded to Level 3', '1 day ago'],
];

export function RecentActivity() {
  return (
    <section className="bg-card border-border rounded-xl border p-4">
      <h2 className="mb-3 text-lg font-semibold">Recent Activity</h2>
      <ul className="divide-border divide-y text-sm">
        {ENTRIES.map(([text, time]) => (
          <li key={text} className="flex justify-between gap-3 py-2">
            <span>{text}</span>
            <span className="text-muted-foreground shrink-0">{time}</span>
          </li>
        ))}
      </ul>
      <button
        type="button"
        className="bg-secondary hover:bg-secondary/70 mt-3 w-full rounded-lg py-2 text-sm"
      >
        View All Activity
      </button>
    </section>
  );
}
