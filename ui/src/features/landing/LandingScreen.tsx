import { Castle, Globe, Swords, Users, type LucideIcon } from 'lucide-react';
import { useRef } from 'react';
import { Link } from 'react-router';
import { useFirstScreenAnimations } from '../../shared/firstScreenTakeOver';
import { ContinueAs, ContinueAsLink } from '../../shared/ContinueAs';

const features: { icon: LucideIcon; title: string; text: string }[] = [
  {
    icon: Castle,
    title: 'Build Kingdoms',
    text: 'Raise a castle, farms and mills and grow your realm.',
  },
  {
    icon: Swords,
    title: 'Epic Combat',
    text: 'Train armies, fight roaming foes and world bosses.',
  },
  { icon: Users, title: 'Join Alliances', text: 'Band together with other rulers for protection.' },
  {
    icon: Globe,
    title: 'Explore World',
    text: 'Walk a vast map of plains, forests and magic lands.',
  },
];

/**
 * The public start page. `returning` names the player to offer the way back
 * in to, where the page is drawn ahead of the stores (the document's first
 * screen); otherwise the stored session decides.
 */
export function LandingScreen({ returning }: { returning?: string } = {}) {
  const page = useRef<HTMLDivElement | null>(null);
  useFirstScreenAnimations(page);
  return (
    <div ref={page} className="bg-game-gradient relative flex min-h-full flex-col overflow-hidden">
      {/* Two glows drawn as radial gradients: soft at every edge, and cheap to fade in. */}
      <div
        aria-hidden
        className="animate-glow-rise pointer-events-none absolute -top-48 -left-48 size-[40rem] rounded-full bg-[radial-gradient(closest-side,hsl(var(--primary)/0.28),transparent)]"
      />
      <div
        aria-hidden
        className="animate-glow-rise pointer-events-none absolute -right-56 -bottom-56 size-[44rem] rounded-full bg-[radial-gradient(closest-side,hsl(var(--accent)/0.22),transparent)] [animation-delay:150ms]"
      />
      <main className="relative z-10 mx-auto flex w-full max-w-5xl flex-1 flex-col items-center justify-center px-6 py-12 text-center">
        <div className="border-primary/40 bg-card/60 shadow-primary/20 mb-6 rounded-2xl border p-4 shadow-lg">
          <Castle className="text-primary size-14" aria-hidden />
        </div>
        <h1 className="from-primary to-accent bg-gradient-to-r bg-clip-text pb-1 text-6xl font-bold tracking-wide text-transparent">
          Kelvaro
        </h1>
        <p className="text-foreground mt-4 text-2xl font-semibold">
          Forge Your Legend in a World of Magic and War
        </p>
        <p className="text-muted-foreground mt-3 max-w-2xl text-lg">
          Build your kingdom, train legendary heroes, and conquer the realm in this epic multiplayer
          strategy game.
        </p>
        <div className="mt-8 flex flex-wrap justify-center gap-4">
          {returning === undefined ? (
            <ContinueAs className="px-8 py-3 text-lg" />
          ) : (
            <ContinueAsLink username={returning} className="px-8 py-3 text-lg" />
          )}
          <Link
            to="/register"
            className="bg-primary text-primary-foreground hover:bg-primary/90 rounded-lg px-8 py-3 text-lg font-semibold shadow-lg transition-colors"
          >
            Create Account
          </Link>
          <Link
            to="/login"
            className="border-primary/60 text-primary hover:bg-primary/10 rounded-lg border px-8 py-3 text-lg font-semibold transition-colors"
          >
            Sign In
          </Link>
        </div>
        <ul className="mt-14 grid w-full grid-cols-2 gap-4 lg:grid-cols-4">
          {features.map(({ icon: Icon, title, text }) => (
            <li key={title} className="border-border bg-card/80 rounded-xl border p-5 text-left">
              <Icon className="text-primary mb-3 size-8" aria-hidden />
              <h2 className="font-semibold">{title}</h2>
              <p className="text-muted-foreground mt-1 text-sm">{text}</p>
            </li>
          ))}
        </ul>
      </main>
      <footer className="text-muted-foreground relative z-10 py-4 text-center text-xs">
        © 2026 Kelvaro MMO. All rights reserved.
      </footer>
    </div>
  );
}
