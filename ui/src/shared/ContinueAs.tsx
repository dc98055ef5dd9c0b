import { ArrowRight } from 'lucide-react';
import { Link } from 'react-router';
import { useAuthStore } from '../state/authStore';

/**
 * The way back into the game for a returning player: with a stored session,
 * one button "Continue as {username}" to "/play", whose guard checks the
 * session and forwards to the game or the archetype page. Nothing without one.
 */
export function ContinueAs({ className = '' }: { className?: string }) {
  const isAuthenticated = useAuthStore((s) => s.isAuthenticated);
  const username = useAuthStore((s) => s.user?.username);
  if (!isAuthenticated || !username) return null;
  return <ContinueAsLink username={username} className={className} />;
}

/** The button itself, for a known player. */
export function ContinueAsLink({ username, className }: { username: string; className: string }) {
  return (
    <Link
      to="/play"
      className={`bg-success text-success-foreground hover:bg-success/90 inline-flex items-center justify-center gap-2 rounded-lg font-semibold shadow-lg transition-colors ${className}`}
    >
      Continue as {username}
      <ArrowRight className="size-4" aria-hidden />
    </Link>
  );
}
