// Every route opens on the real binary, signed in: each page's code arrives
// from the embedded files and the page shows its heading and one thing only
// the real page can show, taken from the server's answers for this player. A
// chunk missing from the executable shows the error card instead, and fails
// here; a page that renders its heading and nothing else fails too.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { By } from 'selenium-webdriver';
import { apiGet, apiPost, registerPlayer, waitFor } from './harness.js';
import { useJourney } from './journey.js';
import { FORWARDS, ROUTES } from './routes.js';
import { go, hash, openGameAs, waitForHash } from './ui.js';

/** The page's main heading once nothing is loading any more; the error card counts as a failure. */
async function pageHeading(driver, route) {
  return waitFor(
    async () => {
      const card = await driver.findElements(
        By.xpath('//h1[normalize-space()="Something went wrong"]'),
      );
      if (card.length > 0) {
        const message = await driver.findElement(By.css('[role="alert"]')).getText();
        throw new Error(`error card on ${route}: ${message}`);
      }
      const busy = await driver.findElements(By.css('[aria-busy="true"]'));
      if (busy.length > 0) return undefined;
      const headings = await driver.findElements(By.css('h1'));
      for (const heading of headings) {
        // textContent, not the rendered text: WebKit's driver gives '' for a clipped
        // (truncated) heading such as the kingdom's name.
        const text = ((await heading.getAttribute('textContent')) ?? '').trim();
        if (text) return text;
      }
      return undefined;
    },
    { timeoutMs: 20000, what: `a heading on ${route}` },
  );
}

/** What the server says about the player, as the pages read it. */
async function serverFacts(server, token) {
  const ask = (route) => apiGet(server, route, token);
  const [me, stats, kingdom, units, recipes, quests, skills, inventory, pass, mobs] =
    await Promise.all([
      ask('/api/auth/me'),
      ask('/api/exp/stats'),
      ask('/api/kingdom'),
      ask('/api/combat/units'),
      ask('/api/crafting/recipes'),
      ask('/api/quests'),
      ask('/api/skills'),
      ask('/api/inventory'),
      ask('/api/economy/battle-pass'),
      ask('/api/mobs'),
    ]);
  return {
    me,
    stats,
    kingdom: kingdom.kingdom,
    units: units.units,
    recipes: recipes.recipes,
    quests: quests.quests,
    skills,
    items: inventory.items,
    pass,
    mobs,
  };
}

// For each route, a text its page shows; pages with nothing from the server
// (the forms and the legal texts) name a part of their own.
const FOUNDED = { name: 'Ember Watch', tag: 'EMBR' };
const dashboard = (f) => `${f.stats.exp} / ${f.stats.nextLevelExp} Hero XP`;
const EXPECTED = {
  '/': (f) => `Continue as ${f.me.username}`,
  '/login': (f) => `Continue as ${f.me.username}`,
  '/register': () => 'Confirm Password',
  '/select-archetype': dashboard,
  '/play': dashboard,
  '/game': dashboard,
  // The power the dashboard's statistics read (one figure, army included),
  // in the capitals the banner draws its label in.
  '/kingdom': (f) => `TOTAL POWER\n${f.stats.totalStats.power}`,
  '/combat': (f) => `Count: ${f.units[0].count}`,
  '/market': (f) => `Your Kelvaro Coins\n${(f.kingdom.gold / 1000).toFixed(1)}K`,
  '/craft': (f) => f.recipes[0].description,
  '/battle-pass': (f) => f.pass.challenges[0].name,
  '/map': (f) => `${f.mobs.length} enemies`,
  '/quests': (f) => f.quests[0].name,
  '/skills': (f) => `Available Points: ${f.skills.skillPoints}`,
  '/inventory': (f) => `Inventory (${f.items.length} / `,
  // Another player's alliance, from the server's list: an empty list is also what
  // the page shows when it could not read the list at all.
  '/alliance': () => FOUNDED.name,
  '/create-alliance': (f) => `Your Balance\n${(f.kingdom.gems / 1000).toFixed(1)}K gems`,
  '/settings': () => 'Music Volume',
  '/profile': (f) => `${f.me.displayName}\nVanguard\nLevel ${f.stats.level}`,
  // The player and the alliance's founder are the only ones on this server.
  '/leaderboard': () => 'Top 2 players sorted by level',
  '/terms': () => '1. Acceptance of Terms',
  '/privacy': () => '1. Introduction',
};

/** Waits until the page's text holds `expected`; a failure names what the page showed. */
async function pageShows(driver, route, expected) {
  let text = '';
  try {
    await waitFor(
      async () => {
        text = await driver.executeScript('return document.body.innerText');
        return text.includes(expected);
      },
      { timeoutMs: 15000, what: `"${expected}" on ${route}` },
    );
    return 'shown';
  } catch {
    return `missing "${expected}" in: ${text.slice(0, 300)}`;
  }
}

describe('every route', () => {
  // Enough gems to found an alliance (1000), and a balance the page cannot mistake
  // for the founding cost.
  const journey = useJourney({ server: { extraArgs: ['--starting-gems', '1234'] } });

  test('opens signed in and shows its heading and what the server said', async () => {
    const founder = await registerPlayer(journey.server, 'Founder');
    await apiPost(journey.server, '/api/alliance', FOUNDED, founder.token);
    const player = await registerPlayer(journey.server, 'Wanderer');
    const facts = await serverFacts(journey.server, player.token);
    const { driver } = await journey.launch({ label: 'routes' });
    await openGameAs(driver, player);

    assert.deepEqual(Object.keys(EXPECTED).sort(), [...ROUTES].sort(), 'one check per route');
    const shown = {};
    const content = {};
    for (const route of ROUTES) {
      await go(driver, route);
      await waitForHash(driver, `#${FORWARDS[route] ?? route}`);
      shown[route] = await pageHeading(driver, route).catch((error) => `FAILED: ${error.message}`);
      content[route] = await pageShows(driver, route, EXPECTED[route](facts));
      assert.equal(await hash(driver), `#${FORWARDS[route] ?? route}`, `still on ${route}`);
    }
    const failed = Object.entries(shown).filter(([, heading]) => heading.startsWith('FAILED'));
    assert.deepEqual(failed, []);
    const missing = Object.entries(content).filter(([, result]) => result !== 'shown');
    assert.deepEqual(missing, []);
    assert.equal(shown['/'], 'Kelvaro');
    assert.equal(shown['/terms'], 'Terms of Service');
    assert.equal(shown['/privacy'], 'Privacy Policy');
  });
});
