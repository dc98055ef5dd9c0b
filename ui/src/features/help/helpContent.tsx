// The help guide's text, section by section.

import type { ReactNode } from 'react';

const H = ({ children }: { children: ReactNode }) => (
  <h3 className="text-primary mb-3 text-xl font-bold">{children}</h3>
);
const P = ({ children }: { children: ReactNode }) => (
  <p className="text-muted-foreground mb-3 leading-relaxed">{children}</p>
);
const Caption = ({ children, text }: { children: ReactNode; text?: string }) => (
  <p className="mt-4 mb-2">
    <strong className="text-foreground">{children}</strong>
    {text && <span className="text-muted-foreground"> {text}</span>}
  </p>
);

/** A list item: a plain text, or [term, text] shown as bold term " - " text. */
type Entry = string | [ReactNode, string];

function List({ items, ordered = false }: { items: Entry[]; ordered?: boolean }) {
  const Tag = ordered ? 'ol' : 'ul';
  return (
    <Tag
      className={`text-muted-foreground mb-2 space-y-1 pl-5 ${ordered ? 'list-decimal' : 'list-disc'}`}
    >
      {items.map((item, i) => (
        <li key={i}>
          {typeof item === 'string' ? (
            item
          ) : (
            <>
              <strong className="text-foreground">{item[0]}</strong> - {item[1]}
            </>
          )}
        </li>
      ))}
    </Tag>
  );
}

const Term = ({ className, children }: { className: string; children: string }) => (
  <span className={className}>{children}</span>
);

function Key({ action, keyCap }: { action: string; keyCap: string }) {
  return (
    <div className="border-border bg-secondary/50 flex items-center justify-between rounded-lg border p-3">
      <span>{action}</span>
      <kbd className="border-border bg-background rounded-md border px-2 py-1 font-mono text-xs shadow">
        {keyCap}
      </kbd>
    </div>
  );
}

export const gettingStarted = (
  <>
    <H>Welcome to Kelvaro!</H>
    <P>
      Kelvaro is a massively multiplayer online strategy game where you build your kingdom, train
      armies, and conquer the world.
    </P>
    <Caption>Quick Start Guide:</Caption>
    <List
      ordered
      items={[
        'Choose your archetype (Vanguard, Stormblade, Runebound, or Exile)',
        'Your castle is automatically built when you start - upgrade it to unlock more buildings',
        'Build and upgrade resource buildings (Farm, Lumber Mill, Quarry)',
        'Train military units in the Combat section',
        'Explore the World Map to find enemies and gather resources',
        'Complete quests for rewards',
        'Join an alliance for protection and bonuses',
      ]}
    />
  </>
);

export const controls = (
  <>
    <H>Keyboard Shortcuts</H>
    <div className="grid grid-cols-2 gap-3">
      <Key action="Chat" keyCap="Enter" />
      <Key action="Close Windows" keyCap="Esc" />
      <Key action="Navigation" keyCap="Arrow Keys" />
      <Key action="Quick Collect" keyCap="C" />
    </div>
  </>
);

export const map = (
  <>
    <H>Exploring the World</H>
    <P>
      The World Map is a massive 500x500 tile world filled with different terrains, enemies, and
      secrets to discover.
    </P>
    <Caption>Map Controls:</Caption>
    <List
      items={[
        ['Click + Drag', 'Pan the map'],
        ['Ctrl + Scroll', 'Zoom in/out'],
        ['Scroll', 'Pan up/down (or zoom with Ctrl)'],
        ['Double Click', 'Auto-walk to destination'],
      ]}
    />
    <Caption>Terrain Types:</Caption>
    <List
      items={[
        [<Term className="text-green-400">Plains</Term>, 'Safe, normal movement'],
        [<Term className="text-yellow-600">Desert</Term>, 'Slower movement, rare resources'],
        [<Term className="text-green-700">Forest</Term>, 'Wood resources, hidden enemies'],
        [<Term className="text-gray-400">Mountains</Term>, 'Stone/iron resources, tough terrain'],
        [<Term className="text-blue-400">Water</Term>, 'Impassable without special means'],
        [<Term className="text-purple-400">Magical</Term>, 'Mana crystals, magical creatures'],
      ]}
    />
    <Caption text="The mini map in the sidebar shows your position (blue), enemies (red), and terrain overview.">
      Mini Map:
    </Caption>
  </>
);

export const buildingSystem = (
  <>
    <H>Kingdom Buildings</H>
    <P>
      Your kingdom starts with a Castle. Build and upgrade structures to grow your power and
      resources.
    </P>
    <Caption>Castle (Required):</Caption>
    <List
      items={[
        'Automatically built when you create your account',
        'Required before building any other structures',
        'Increases building limit as it levels up (Max: 5 + Castle Level × 2)',
        'Provides kingdom power and defense bonuses',
      ]}
    />
    <Caption>Resource Buildings:</Caption>
    <List
      items={[
        ['Farm', 'Generates food for your army'],
        ['Lumber Mill', 'Produces wood for construction'],
        ['Quarry', 'Mines stone for upgrades'],
        ['Iron Mine', 'Extracts iron for equipment'],
      ]}
    />
    <Caption>Military Buildings:</Caption>
    <List
      items={[
        ['Barracks', 'Train melee units (Knights, Warriors)'],
        ['Archery Range', 'Train ranged units (Archers)'],
        ['Mage Tower', 'Train magical units and research spells'],
        ['Stable', 'Train cavalry units'],
      ]}
    />
    <Caption>Construction Tips:</Caption>
    <List
      items={[
        'Building takes time - plan ahead!',
        'Upgraded buildings produce more resources',
        'Some buildings require the Castle to reach certain levels',
      ]}
    />
  </>
);

export const combat = (
  <>
    <H>How Combat Works</H>
    <Caption text="Combat happens in real-time on the World Map. Your hero has HP and must survive encounters!">
      Real-Time Combat:
    </Caption>
    <Caption>Health System:</Caption>
    <ul className="text-muted-foreground mb-2 list-disc space-y-1 pl-5">
      <li>You have 100 HP maximum</li>
      <li>Enemies deal damage when they attack</li>
      <li>If HP reaches 0, you die and respawn at the center (250, 250)</li>
      <li>HP regenerates slowly over time</li>
      <li>
        Use <strong className="text-foreground">Potions</strong> to heal instantly
      </li>
    </ul>
    <Caption>Enemy Aggro:</Caption>
    <List
      items={[
        'Red enemies on the map will attack if you get too close',
        'Each enemy type has different attack range and damage',
        '300+ enemies roam the world - be careful!',
      ]}
    />
    <Caption text="Visit the Combat page to train Knights, Archers, Mages, and more. Each unit type has different stats and uses.">
      Training Units:
    </Caption>
    <Caption text="Choose a formation when deploying:">Formations:</Caption>
    <List
      items={[
        'Balanced - Even attack and defense',
        'Offensive - Higher attack, lower defense',
        'Defensive - Higher defense, lower attack',
        'Swift Strike - Higher speed for quick attacks',
      ]}
    />
    <Caption text="Join world boss events for massive rewards. Coordinate with your alliance for maximum damage.">
      World Boss:
    </Caption>
  </>
);

export const resources = (
  <>
    <H>Managing Resources</H>
    <Caption>Resource Types:</Caption>
    <List
      items={[
        ['Kelvaro Coins', 'Used for building and training'],
        ['Wood', 'Used for construction'],
        ['Stone', 'Used for upgrades'],
        ['Food', 'Required for units'],
        ['Iron', 'Used for equipment'],
        ['Mana', 'Used for magic and research'],
      ]}
    />
    <Caption text="Upgrade your buildings to increase resource production per hour. Don't forget to collect resources regularly!">
      Production:
    </Caption>
    <Caption text="Use the Market to trade resources with other players.">Trading:</Caption>
  </>
);

export const quests = (
  <>
    <H>Quest System</H>
    <Caption>Quest Types:</Caption>
    <List
      items={[
        'Story Quests - Follow the main storyline',
        'Daily Quests - Reset every day for consistent rewards',
        'Weekly Quests - Larger rewards, reset weekly',
        'Kill Quests - Defeat specific enemies',
        'Gather Quests - Collect resources or items',
      ]}
    />
    <Caption text="Quests give XP, Kelvaro Coins, Items, and sometimes special rewards like Gems or equipment.">
      Rewards:
    </Caption>
  </>
);

export const battlePass = (
  <>
    <H>Battle Pass Guide</H>
    <P>
      The Battle Pass is a seasonal progression system with both{' '}
      <strong className="text-foreground">Free</strong> and{' '}
      <strong className="text-foreground">Premium</strong> tracks.
    </P>
    <Caption>How to Level Up:</Caption>
    <List
      items={[
        'Complete daily and weekly challenges',
        'Defeat enemies in combat',
        'Complete quests',
        'Contribute to your alliance',
      ]}
    />
    <Caption text="Upgrade to Premium for exclusive rewards including rare items, cosmetics, and bonus resources.">
      Premium Track:
    </Caption>
  </>
);

export const skills = (
  <>
    <H>Skill System</H>
    <P>Allocate skill points across six different skill trees to customize your playstyle.</P>
    <Caption>Skill Trees:</Caption>
    <List
      items={[
        'Warrior - Combat and physical damage',
        'Mage - Magic and spell power',
        'Archer - Ranged combat and accuracy',
        'Support - Healing and buffs',
        'Crafting - Item creation efficiency',
        'Gathering - Resource collection',
      ]}
    />
    <P>Earn skill points by leveling up. You can reset your skills at any time for a cost.</P>
  </>
);

export const chat = (
  <>
    <H>Chat Channels</H>
    <List
      items={[
        ['Global', 'Talk to all players'],
        ['Alliance', 'Private alliance chat'],
        ['Trade', 'Buy and sell with players'],
        ['Recruit', 'Find alliances or members'],
      ]}
    />
    <Caption text="Use @username to mention someone. They'll receive a notification.">
      Mentions:
    </Caption>
    <Caption text="Use #trade or #recruit tags to categorize your messages.">Channels:</Caption>
  </>
);
