import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import {
  buyPremium,
  claimTierReward,
  fetchSeason,
  type SeasonChallenge,
  type SeasonTier,
} from './battlePass';
import { failureReason } from './failure';
import { mergeStored, persistStorage } from './storage';

export type BattlePassTier = SeasonTier;
export type BattlePassChallenge = SeasonChallenge;

export interface BattlePassFields {
  currentTier: number;
  currentXp: number;
  xpForNextTier: number;
  isPremium: boolean;
  seasonNumber: number;
  seasonName: string;
  timeRemaining: number;
  tiers: BattlePassTier[];
  challenges: BattlePassChallenge[];
  isLoading: boolean;
  error: string | null;
}

export type Track = 'free' | 'premium';

export interface BattlePassState extends BattlePassFields {
  fetchBattlePass(): Promise<void>;
  claimTier(tier: number, track: Track): Promise<boolean>;
  upgradeToPremium(): Promise<boolean>;
  addXp(amount: number): void;
  clearError(): void;
}

export const initialBattlePassFields = (): BattlePassFields => ({
  currentTier: 1,
  currentXp: 0,
  xpForNextTier: 500,
  isPremium: false,
  seasonNumber: 3,
  seasonName: 'Season of Shadows',
  timeRemaining: 14 * 24 * 60 * 60,
  tiers: [],
  challenges: [],
  isLoading: false,
  error: null,
});

const XP_ROLLOVER_LIMIT = 1000;

/** Adds experience, rolling over into as many tiers as it covers. */
export function rollOverXp(
  state: Pick<BattlePassFields, 'currentXp' | 'currentTier' | 'xpForNextTier'>,
  amount: number,
): Pick<BattlePassFields, 'currentXp' | 'currentTier' | 'xpForNextTier'> {
  let xp = state.currentXp + amount;
  let tier = state.currentTier;
  let need = state.xpForNextTier > 0 ? state.xpForNextTier : 500;
  let iterations = 0;
  while (xp >= need && iterations < XP_ROLLOVER_LIMIT) {
    xp -= need;
    tier += 1;
    need = tier * 500;
    iterations += 1;
  }
  if (iterations === XP_ROLLOVER_LIMIT) {
    console.warn('addXp: Hit maximum iteration limit, possible data corruption');
  }
  return { currentXp: xp, currentTier: tier, xpForNextTier: need };
}

export const useBattlePassStore = create<BattlePassState>()(
  persist(
    (set, get) => ({
      ...initialBattlePassFields(),
      async fetchBattlePass() {
        set({ isLoading: true, error: null });
        try {
          set({ ...(await fetchSeason()), isLoading: false });
        } catch (error) {
          set({ isLoading: false, error: failureReason(error, 'Failed to load battle pass data') });
        }
      },
      async claimTier(tier, track) {
        set({ isLoading: true, error: null });
        try {
          await claimTierReward(tier, track);
          const flag = track === 'free' ? 'freeClaimed' : 'premiumClaimed';
          set({
            tiers: get().tiers.map((t) => (t.tier === tier ? { ...t, [flag]: true } : t)),
            isLoading: false,
          });
          return true;
        } catch (error) {
          set({ isLoading: false, error: failureReason(error, 'Failed to claim reward') });
          return false;
        }
      },
      async upgradeToPremium() {
        set({ isLoading: true, error: null });
        try {
          await buyPremium();
          set({ isPremium: true, isLoading: false });
          return true;
        } catch (error) {
          set({ isLoading: false, error: failureReason(error, 'Failed to upgrade to premium') });
          return false;
        }
      },
      addXp: (amount) => set((s) => rollOverXp(s, amount)),
      clearError: () => set({ error: null }),
    }),
    {
      name: 'battlepass-storage',
      version: 0,
      storage: persistStorage<Pick<BattlePassFields, 'isPremium'>>(),
      partialize: ({ isPremium }) => ({ isPremium }),
      merge: (stored, current) => mergeStored(stored, current, ['isPremium']),
    },
  ),
);
