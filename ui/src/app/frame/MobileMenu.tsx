import { useLocation, useNavigate } from 'react-router';
import { useUiStore } from '../../state/uiStore';
import { MoreNavEntries, NavEntries, type NavEntry } from './navEntries';

/**
 * The navigation panel below the top bar on narrow windows, and on any window
 * where the bar has folded its navigation into the menu button (`folded`).
 */
export function MobileMenu({ folded = false }: { folded?: boolean }) {
  const open = useUiStore((s) => s.mobileMenuOpen);
  const toggle = useUiStore((s) => s.toggleMobileMenu);
  const { pathname } = useLocation();
  const navigate = useNavigate();
  if (!open) return null;

  const entry = ({ path, label, icon: Icon }: NavEntry, index: number) => (
    <li key={`${path}-${index}`}>
      <button
        type="button"
        onClick={() => {
          navigate(path);
          toggle();
        }}
        aria-current={pathname === path ? 'page' : undefined}
        className={`flex w-full items-center gap-3 rounded-lg px-3 py-2.5 text-left transition-colors ${
          pathname === path ? 'bg-primary/15 text-primary' : 'hover:bg-secondary'
        }`}
      >
        <Icon className="size-5" aria-hidden />
        {label}
      </button>
    </li>
  );

  return (
    <nav
      aria-label="Menu"
      className={`border-border bg-background fixed inset-x-0 top-16 z-40 max-h-[calc(100vh-4rem)] overflow-y-auto border-t p-4 shadow-xl ${
        folded ? '' : 'lg:hidden'
      }`}
    >
      <ul className="space-y-1">{NavEntries.map(entry)}</ul>
      <hr className="border-border my-3" />
      <ul className="space-y-1">{MoreNavEntries.map(entry)}</ul>
    </nav>
  );
}
