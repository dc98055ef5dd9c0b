// The game server's API paths by area. Pages and stores take every path from
// here; none writes one by hand. Paths are sent exactly as listed: an inserted
// identifier goes in as its plain text, without escaping.

/** An identifier inserted into a path. */
export type PathId = string | number;

const at =
  (prefix: string, suffix = '') =>
  (id: PathId): string =>
    `${prefix}${id}${suffix}`;

export const Endpoints = {
  auth: {
    register: '/api/auth/register',
    login: '/api/auth/login',
    logout: '/api/auth/logout',
    me: '/api/auth/me',
  },
  archetypes: {
    list: '/api/archetypes',
    select: '/api/archetypes/select',
    my: '/api/archetypes/my/archetype',
  },
  avatars: {
    list: '/api/avatars',
    select: '/api/avatars/select',
  },
  kingdom: {
    get: '/api/kingdom',
    resources: '/api/kingdom/resources',
    collect: '/api/kingdom/collect',
    buildings: '/api/kingdom/buildings',
    upgrade: at('/api/kingdom/buildings/', '/upgrade'),
    villagers: '/api/kingdom/villagers',
    assign: '/api/kingdom/villagers/assign',
  },
  combat: {
    units: '/api/combat/units',
    train: '/api/combat/units/train',
    deploy: '/api/combat/deploy',
    instances: '/api/combat/instances',
    action: at('/api/combat/instances/', '/action'),
    worldBoss: '/api/combat/world-boss',
    attackBoss: '/api/combat/world-boss/attack',
  },
  quests: {
    list: '/api/quests',
    accept: at('/api/quests/', '/accept'),
    complete: at('/api/quests/', '/complete'),
    progress: at('/api/quests/', '/progress'),
    daily: '/api/quests/daily',
    weekly: '/api/quests/weekly',
  },
  market: {
    listings: '/api/market/listings',
    create: '/api/market/listings',
    buy: at('/api/market/listings/', '/buy'),
    history: '/api/market/history',
    prices: '/api/market/prices',
  },
  trading: {
    send: '/api/trading/send',
    accept: '/api/trading/accept',
    cancel: '/api/trading/cancel',
    history: '/api/trading/history',
  },
  crafting: {
    recipes: '/api/crafting/recipes',
    craft: '/api/crafting/craft',
    inventory: '/api/crafting/inventory',
  },
  inventory: {
    get: '/api/inventory',
    equip: at('/api/inventory/equip/'),
    use: at('/api/inventory/use/'),
    discard: at('/api/inventory/discard/'),
    item: at('/api/inventory/item/'),
  },
  skills: {
    list: '/api/skills',
    allocate: '/api/skills/allocate',
    reset: '/api/skills/reset',
  },
  economy: {
    vip: '/api/economy/vip',
    battlePass: '/api/economy/battle-pass',
    packages: '/api/economy/packages',
  },
  payments: {
    history: '/api/payments/history',
    packages: '/api/payments/packages',
    paypal: {
      create: '/api/payments/paypal/create-order',
      capture: '/api/payments/paypal/capture-order',
    },
    xsolla: {
      token: '/api/payments/xsolla/token',
    },
  },
  leaderboard: {
    levels: '/api/leaderboard/levels',
    kingdoms: '/api/leaderboard/kingdoms',
    pvp: '/api/leaderboard/pvp',
  },
  exp: {
    stats: '/api/exp/stats',
    allocate: '/api/exp/allocate',
  },
  mobs: {
    list: '/api/mobs',
    attack: at('/api/mobs/', '/attack'),
  },
  alliance: {
    list: '/api/alliance',
    my: '/api/alliance/my',
    create: '/api/alliance',
    join: at('/api/alliance/', '/join'),
    leave: '/api/alliance/leave',
    contribute: '/api/alliance/contribute',
    chat: '/api/alliance/chat',
    members: '/api/alliance/members',
  },
} as const;

/** Paths that extend a catalogue entry or stand outside the catalogue. */
export const ExtraEndpoints = {
  account: {
    /** POST {currentPassword, newPassword} */
    changePassword: '/api/auth/password',
    /** GET: the player's recent activity, newest first. */
    activity: '/api/activity',
  },
  kingdom: {
    /** GET */
    availableBuildings: `${Endpoints.kingdom.buildings}/available`,
  },
  battlePass: {
    /** POST {track} */
    claim: (tier: PathId): string => `${Endpoints.economy.battlePass}/claim/${tier}`,
    /** POST {} */
    upgrade: `${Endpoints.economy.battlePass}/upgrade`,
  },
  market: {
    /** POST {}: ends one of the player's own listings and returns its resource. */
    cancel: at('/api/market/listings/', '/cancel'),
  },
  crafting: {
    /** GET */
    queue: '/api/crafting/queue',
    /** POST {} */
    cancel: at('/api/crafting/queue/', '/cancel'),
    /** POST {} */
    complete: '/api/crafting/complete',
  },
  exp: {
    /** GET; the same path as `Endpoints.exp.stats`. */
    stats: '/api/exp/stats',
  },
  leaderboard: {
    /** GET; category one of power, level, victories, quests, resources, alliance. */
    ranking: (category: string): string =>
      `/api/leaderboard?category=${encodeURIComponent(category)}`,
  },
} as const;
