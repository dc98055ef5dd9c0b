import { Menu, X } from 'lucide-react';
import { useEffect, useRef, useState, type RefObject } from 'react';
import { Link, useLocation } from 'react-router';
import { useAuthStore } from '../../state/authStore';
import { useUiStore } from '../../state/uiStore';
import { MobileMenu } from './MobileMenu';
import { useNavFit, type NavMode } from './navFit';
import { NavEntries } from './navEntries';
import { ResourceBar } from './ResourceBar';
import { HelpGuide } from '../../features/help/HelpGuide';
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

const ENTRY =
  'flex shrink-0 items-center gap-1.5 rounded-lg px-2.5 py-2 text-sm font-medium whitespace-nowrap';
const ROW = 'flex items-center gap-0.5';

/**
 * The navigation drawn twice out of sight, with and without labels, so that the
 * bar knows how wide each way is before it chooses one.
 */
function MeasuringRows({
  labelsRef,
  iconsRef,
}: {
  labelsRef: RefObject<HTMLDivElement | null>;
  iconsRef: RefObject<HTMLDivElement | null>;
}) {
  const row = (withLabels: boolean) =>
    NavEntries.map(({ path, label, icon: Icon }) => (
      <span key={path} className={ENTRY}>
        <Icon className="size-4" />
        {withLabels && <span>{label}</span>}
      </span>
    ));
  const hidden = `${ROW} pointer-events-none invisible absolute top-0 left-0 w-max`;
  return (
    <>
      <div ref={labelsRef} aria-hidden className={hidden}>
        {row(true)}
      </div>
      <div ref={iconsRef} aria-hidden className={hidden}>
        {row(false)}
      </div>
    </>
  );
}

function MainNav({ mode, pathname }: { mode: NavMode; pathname: string }) {
  if (mode === 'menu') return null;
  return (
    <nav aria-label="Main" className={`${ROW} hidden lg:flex`}>
      {NavEntries.map(({ path, label, icon: Icon }) => (
        <Link
          key={path}
          to={path}
          aria-current={pathname === path ? 'page' : undefined}
          title={label}
          className={`${ENTRY} transition-colors ${
            pathname === path
              ? 'bg-primary/15 text-primary'
              : 'text-muted-foreground hover:bg-secondary hover:text-foreground'
          }`}
        >
          <Icon className="size-4" aria-hidden />
          {/* Without room for the labels the icons stand alone; the names stay for readers. */}
          <span className={mode === 'icons' ? 'sr-only' : undefined}>{label}</span>
        </Link>
      ))}
    </nav>
  );
}

/** The fixed bar across the top of every game page. */
export function TopBar() {
  const isAuthenticated = useAuthStore((s) => s.isAuthenticated);
  const mobileMenuOpen = useUiStore((s) => s.mobileMenuOpen);
  const toggleMobileMenu = useUiStore((s) => s.toggleMobileMenu);
  const { pathname } = useLocation();
  const scrolled = useScrolled();
  const roomRef = useRef<HTMLDivElement>(null);
  const labelsRef = useRef<HTMLDivElement>(null);
  const iconsRef = useRef<HTMLDivElement>(null);
  const mode = useNavFit(roomRef, labelsRef, iconsRef);

  return (
    <header
      data-scrolled={scrolled}
      data-nav={mode}
      className={`border-border fixed inset-x-0 top-0 z-40 h-16 border-b backdrop-blur transition-[background-color,box-shadow] ${
        scrolled ? 'bg-background/95 shadow-lg shadow-black/40' : 'bg-background/80'
      }`}
    >
      <div className="flex h-full items-center gap-3 px-4">
        <Link to="/game" className="flex shrink-0 items-center gap-2" aria-label="Kelvaro">
          <img src="/assets/img/Kelvaro-Logo.png" alt="" className="size-9 rounded-md" />
          <span className="font-display from-primary to-accent hidden bg-gradient-to-r bg-clip-text text-xl font-bold tracking-wide text-transparent sm:inline">
            Kelvaro
          </span>
        </Link>

        {/* The room the navigation may take: whatever the brand and the right-hand group leave. */}
        <div ref={roomRef} className="relative flex min-w-0 flex-1 justify-center self-stretch">
          {isAuthenticated && (
            <>
              <MeasuringRows labelsRef={labelsRef} iconsRef={iconsRef} />
              <div className="flex items-center">
                <MainNav mode={mode} pathname={pathname} />
              </div>
            </>
          )}
        </div>

        <div className="flex shrink-0 items-center gap-3">
          {isAuthenticated ? (
            <>
              <ResourceBar />
              <UpdateNotice />
              <HelpGuide />
              <UserMenu />
              <button
                type="button"
                onClick={toggleMobileMenu}
                aria-label={mobileMenuOpen ? 'Close menu' : 'Open menu'}
                aria-expanded={mobileMenuOpen}
                className={`hover:bg-secondary rounded-lg p-2 ${mode === 'menu' ? '' : 'lg:hidden'}`}
              >
                {mobileMenuOpen ? (
                  <X className="size-5" aria-hidden />
                ) : (
                  <Menu className="size-5" aria-hidden />
                )}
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
      {isAuthenticated && <MobileMenu folded={mode === 'menu'} />}
    </header>
  );
}
