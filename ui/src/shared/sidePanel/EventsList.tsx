import { Clock, Flag, Target, type LucideIcon } from 'lucide-react';

const EVENTS: readonly { name: string; time: string; icon: LucideIcon; urgent: boolean }[] = [
  { name: 'World Boss', time: '2h 15m', icon: Target, urgent: true },
  { name: 'Alliance War', time: '5h 30m', icon: Flag, urgent: false },
];

export function EventsList() {
  return (
    <ul className="space-y-3">
      {EVENTS.map(({ name, time, icon: Icon, urgent }) => (
        <li key={name} className="bg-secondary/40 rounded-lg p-3">
          <div className="flex items-center gap-2">
            <Icon aria-hidden className={`size-4 ${urgent ? 'text-red-500' : 'text-primary'}`} />
            <span className="flex-1 text-sm font-semibold">{name}</span>
            {urgent && (
              <span className="rounded bg-red-500/20 px-1.5 py-0.5 text-[10px] font-bold text-red-300">
                URGENT
              </span>
            )}
          </div>
          <p className="text-muted-foreground mt-1 flex items-center gap-1 text-xs">
            <Clock aria-hidden className="size-3" /> Starts in {time}
          </p>
          <button
            type="button"
            className={`mt-2 w-full rounded-md py-1.5 text-sm font-medium ${
              urgent
                ? 'bg-red-600 text-white hover:bg-red-500'
                : 'border-border hover:bg-secondary border'
            }`}
          >
            {urgent ? 'Join Battle' : 'Prepare'}
          </button>
        </li>
      ))}
    </ul>
  );
}
