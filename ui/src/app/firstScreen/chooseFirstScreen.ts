// The choice of the screen the document shows before the interface's script
// has run: the landing page at "/" (with the way back in for a returning
// player), the loading screen on a guarded path of a signed-in player, and
// nothing else (the plain background) anywhere else. It reads what the
// interface will read when it starts: the address fragment and the signed-in
// player stored in local storage. The build writes this function, with the
// guarded paths filled in, into a small classic script that the document runs
// before its body is parsed.

export type FirstScreen = 'landing' | 'returning' | 'loading' | '';

export function chooseFirstScreen(
  hash: string,
  stored: string | null,
  guarded: readonly string[],
): { screen: FirstScreen; name: string } {
  const path = hash.replace(/^#/, '').split('?')[0] || '/';
  let signedIn = false;
  let name = '';
  try {
    const entry = JSON.parse(stored || 'null');
    const state = entry && entry.state;
    signedIn = !!(state && state.isAuthenticated === true);
    if (signedIn && state.user && typeof state.user.username === 'string') {
      name = state.user.username;
    }
  } catch {
    // A damaged entry: nobody is signed in, as the store will find too.
  }
  if (path === '/') return { screen: name ? 'returning' : 'landing', name };
  if (signedIn && guarded.indexOf(path) >= 0) return { screen: 'loading', name: '' };
  return { screen: '', name: '' };
}

/** A text as a CSS string: everything but plain letters, digits and spaces escaped. */
export function cssString(text: string): string {
  return (
    '"' +
    text.replace(/[^A-Za-z0-9 _-]/g, (c) => '\\' + (c.codePointAt(0) ?? 0).toString(16) + ' ') +
    '"'
  );
}
