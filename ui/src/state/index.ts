export { useAuthStore, type AuthUser } from './authStore';
export { useResourceStore, type Resources, type ProducedResources } from './resourceStore';
export { useKingdomStore } from './kingdomStore';
export { useCombatStore } from './combatStore';
export { useMarketStore, pendingPurchases } from './marketStore';
export { useBattlePassStore } from './battlePassStore';
export { useAllianceStore } from './allianceStore';
export { useUiStore } from './uiStore';
