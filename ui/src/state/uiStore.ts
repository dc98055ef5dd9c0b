import { create } from 'zustand';

export interface UiState {
  sidebarOpen: boolean;
  mobileMenuOpen: boolean;
  activeModal: string | null;
  toggleSidebar(): void;
  toggleMobileMenu(): void;
  setActiveModal(modal: string | null): void;
}

/** Interface state that is not kept across starts. */
export const useUiStore = create<UiState>()((set) => ({
  sidebarOpen: true,
  mobileMenuOpen: false,
  activeModal: null,
  toggleSidebar: () => set((s) => ({ sidebarOpen: !s.sidebarOpen })),
  toggleMobileMenu: () => set((s) => ({ mobileMenuOpen: !s.mobileMenuOpen })),
  setActiveModal: (activeModal) => set({ activeModal }),
}));
