import { create } from 'zustand';

export interface UiState {
  sidebarOpen: boolean;
  mobileMenuOpen: boolean;
  activeModal: string | null;
  /**
   * Grows by one each time something (the Enter shortcut) asks the chat panel to
   * open and focus its input; the panel acts on every change.
   */
  chatFocusRequests: number;
  toggleSidebar(): void;
  toggleMobileMenu(): void;
  setActiveModal(modal: string | null): void;
  requestChatFocus(): void;
}

/** Interface state that is not kept across starts. */
export const useUiStore = create<UiState>()((set) => ({
  sidebarOpen: true,
  mobileMenuOpen: false,
  activeModal: null,
  chatFocusRequests: 0,
  toggleSidebar: () => set((s) => ({ sidebarOpen: !s.sidebarOpen })),
  toggleMobileMenu: () => set((s) => ({ mobileMenuOpen: !s.mobileMenuOpen })),
  setActiveModal: (activeModal) => set({ activeModal }),
  requestChatFocus: () => set((s) => ({ chatFocusRequests: s.chatFocusRequests + 1 })),
}));
