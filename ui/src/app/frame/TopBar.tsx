import { Menu, X } from 'lucide-react';
import { useEffect, useState } from 'react';
import { Link, useLocation } from 'react-router';
import { useAuthStore } from '../../state/authStore';
import { useUiStore } from '../../state/uiStore';
import { MobileMenu } from './MobileMenu';
import { NavEntries } from './navEntries';
import { ResourceBar } from './ResourceBar';
import { UpdateNotice } from '../../features/updateNotice/UpdateNotice';
import { UserMenu } from './UserMenu';

function useScrolled(threshold = 10): boolean {
  const [scrolled, setScrolled] = useState(false);
  useEffect(() => {
    const onScroll = () => setScrolled(window.scrollY > threshold);
    onScroll();
    window.addEventListener('scroll', onScroll, { passive: true });
    return () => window.removeEventListener('scroll', onScroll);
  }, [threshold]);
  return scrolled;
}

/** The fixed bar across the top of every game page. */
export function TopBar() {
  const isAuthenticated = useAuthStore((s) => s.isAuthenticated);
  const mobileMenuOpen = useUiStore((s) => s.mobileMenuOpen);
  const toggleMobileMenu = useUiStore((s) => s.toggleMobileMenu);
  const { pathname } = useLocation();
  const scrolled = useScrolled();

  return (
    <header
      data-scrolled={scrolled}
      className={`border-border fixed inset-x-0 top-0 z-40 h-16 border-b backdrop-blur transition-all ${
        scrolled ? 'bg-background/95 shadow-lg shadow-black/40' : 'bg-background/75'
      }`}
    >
      <div className="flex h-full items-center gap-3 px-4">
        {/* Beside the full navigation and the resource strip the logo stands alone. */}
        <Link to="/game" className="flex shrink-0 items-center gap-2" aria-label="Kelvaro">
          <img src="/assets/img/Kelvaro-Logo.png" alt="" className="size-9 rounded-md" />
          <span className="from-primary to-accent hidden bg-gradient-to-r bg-clip-text text-xl font-extrabold text-transparent sm:inline xl:max-2xl:hidden">
            Kelvaro
          </span>
        </Link>

        {isAuthenticated && (
          <nav
            aria-label="Main"
            className="hidden min-w-0 flex-1 items-center justify-center gap-0.5 lg:flex"
          >
            {NavEntries.map(({ path, label, icon: Icon }) => (
              <Link
                key={path}
                to={path}
                aria-current={pathname === path ? 'page' : undefined}
                title={label}
                className={`flex items-center gap-1 rounded-lg px-2 py-2 text-sm font-medium whitespace-nowrap transition-colors xl:max-2xl:px-1.5 xl:max-2xl:text-[13px] ${
                  pathname === path
                    ? 'bg-primary/15 text-primary'
                    : 'text-muted-foreground hover:bg-secondary hover:text-foreground'
                }`}
              >
                <Icon className="size-4" aria-hidden />
                {/* Where the resource strip shares a bar under 1400 px, the entries show icons only. */}
                <span className="xl:max-[1399px]:sr-only">{label}</span>
              </Link>
            ))}
          </nav>
        )}

        <div className="ml-auto flex shrink-0 items-center gap-3">
          {isAuthenticated ? (
            <>
              <ResourceBar />
              <UpdateNotice />
              <UserMenu />
              <button
                type="button"
                onClick={toggleMobileMenu}
                aria-label={mobileMenuOpen ? 'Close menu' : 'Open menu'}
                aria-expanded={mobileMenuOpen}
                className="hover:bg-secondary rounded-lg p-2 lg:hidden"
              >
                {mobileMenuOpen ? <X className="size-5" /> : <Menu className="size-5" />}
              </button>
            </>
          ) : (
            <>
              <Link
                to="/login"
                className="hover:bg-secondary rounded-lg px-3 py-2 text-sm font-medium"
              >
                Sign In
              </Link>
              <Link
                to="/register"
                className="bg-primary text-primary-foreground rounded-lg px-3 py-2 text-sm font-semibold"
              >
                Register
              </Link>
            </>
          )}
        </div>
      </div>
      {isAuthenticated && <MobileMenu />}
    </header>
  );
}
