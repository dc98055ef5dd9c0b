// Whether the game server can be reached, as the calls pages already make find
// it: a call that got no answer marks the connection lost, the next answer of
// any kind (a refusal too) marks it back. Nothing here polls on its own.

import { create } from 'zustand';
import { apiClient } from '../host/apiClient';

export interface ConnectionState {
  lost: boolean;
}

export const useConnectionStore = create<ConnectionState>()(() => ({ lost: false }));

apiClient.onReach((answered) => {
  if (useConnectionStore.getState().lost === answered)
    useConnectionStore.setState({ lost: !answered });
});
