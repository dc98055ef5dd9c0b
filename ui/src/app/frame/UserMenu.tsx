import * as Menu from '@radix-ui/react-dropdown-menu';
import {
  ChevronDown,
  CircleHelp,
  LogOut,
  Package,
  Scroll,
  Settings,
  Sparkles,
  User,
  type LucideIcon,
} from 'lucide-react';
import { useId } from 'react';
import { useNavigate } from 'react-router';
import { useAuthStore } from '../../state/authStore';
import { TOGGLE_HELP_EVENT } from '../../features/help/helpEvent';

const itemClass =
  'flex cursor-pointer items-center gap-2 rounded-md px-2.5 py-2 text-sm outline-none select-none data-[highlighted]:bg-secondary';

function Item({
  icon: Icon,
  label,
  onSelect,
  danger = false,
}: {
  icon: LucideIcon;
  label: string;
  onSelect: () => void;
  danger?: boolean;
}) {
  return (
    <Menu.Item className={`${itemClass} ${danger ? 'text-destructive' : ''}`} onSelect={onSelect}>
      <Icon className="size-4" aria-hidden />
      {label}
    </Menu.Item>
  );
}

/** The player's badge and menu at the right of the top bar. */
export function UserMenu() {
  const username = useAuthStore((s) => s.user?.username);
  const logout = useAuthStore((s) => s.logout);
  const navigate = useNavigate();
  const initial = username ? username.charAt(0).toUpperCase() : 'U';
  const id = useId();

  return (
    <Menu.Root modal={false}>
      {/* Named by what it shows, the initial and the name, and then by what it is. */}
      <Menu.Trigger
        aria-labelledby={`${id}-initial ${id}-name ${id}-what`}
        className="hover:bg-secondary flex shrink-0 items-center gap-2 rounded-lg px-2 py-1.5 transition-colors"
      >
        <span
          id={`${id}-initial`}
          className="from-primary to-accent text-primary-foreground flex size-8 items-center justify-center rounded-full bg-gradient-to-br font-bold"
        >
          {initial}
        </span>{' '}
        <span id={`${id}-name`} className="hidden max-w-28 truncate text-sm font-medium sm:inline">
          {username}
        </span>
        <span id={`${id}-what`} className="sr-only">
          Player menu
        </span>
        <ChevronDown className="text-muted-foreground size-4" aria-hidden />
      </Menu.Trigger>
      <Menu.Portal>
        <Menu.Content
          align="end"
          sideOffset={8}
          className="border-border bg-popover text-popover-foreground z-50 min-w-48 rounded-lg border p-1 shadow-xl"
        >
          <Item icon={Package} label="Inventory" onSelect={() => navigate('/inventory')} />
          <Item icon={Scroll} label="Quests" onSelect={() => navigate('/quests')} />
          <Item icon={Sparkles} label="Skills" onSelect={() => navigate('/skills')} />
          <Menu.Separator className="bg-border my-1 h-px" />
          <Item icon={User} label="Profile" onSelect={() => navigate('/profile')} />
          <Item icon={Settings} label="Settings" onSelect={() => navigate('/settings')} />
          <Item
            icon={CircleHelp}
            label="Help"
            onSelect={() => window.dispatchEvent(new Event(TOGGLE_HELP_EVENT))}
          />
          <Menu.Separator className="bg-border my-1 h-px" />
          <Item
            icon={LogOut}
            label="Logout"
            danger
            onSelect={() => {
              logout();
              navigate('/login');
            }}
          />
        </Menu.Content>
      </Menu.Portal>
    </Menu.Root>
  );
}
