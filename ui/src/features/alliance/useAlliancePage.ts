import { useCallback, useEffect, useRef, useState } from 'react';
import { failureReason } from '../../state/failure';
import {
  contributeToAlliance,
  fetchAlliances,
  fetchMyAlliance,
  joinAlliance,
  leaveAlliance,
  sendAllianceMessage,
  type Alliance,
  type AllianceChatMessage,
  type AllianceMember,
} from '../../state/alliance';
import { useAllianceStore } from '../../state/allianceStore';
import { useResourceStore } from '../../state/resourceStore';
import { parseAmount, type ContributionType } from './allianceModel';

/** The alliance page's data and orders: the player's alliance, or the alliances to join. */
export function useAlliancePage() {
  const [loading, setLoading] = useState(true);
  const [alliance, setAlliance] = useState<Alliance | null>(null);
  const [members, setMembers] = useState<AllianceMember[]>([]);
  const [chat, setChat] = useState<AllianceChatMessage[]>([]);
  const [alliances, setAlliances] = useState<Alliance[]>([]);
  const [sending, setSending] = useState(false);
  const [contributing, setContributing] = useState(false);
  const [leaving, setLeaving] = useState(false);
  const [joiningId, setJoiningId] = useState<string | number | null>(null);
  const [message, setMessage] = useState<string | null>(null);
  const sendingNow = useRef(false);
  const alive = useRef(true);

  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);

  // Reads and shows the answers; the spinner is already up (first drawing) or put up by load().
  const fetchAndShow = useCallback(async () => {
    try {
      const mine = await fetchMyAlliance({ fresh: true });
      if (mine.alliance) {
        if (!alive.current) return;
        setAlliance(mine.alliance);
        setMembers(mine.members);
        setChat(mine.chat);
      } else {
        const list = await fetchAlliances({ fresh: true });
        if (!alive.current) return;
        setAlliance(null);
        setMembers([]);
        setChat([]);
        setAlliances(list);
      }
    } catch (error) {
      console.error('Failed to load alliance data:', error);
    } finally {
      if (alive.current) setLoading(false);
    }
  }, []);

  useEffect(() => {
    // Loaded once the page is drawn; its answer arrives after this effect anyway.
    void Promise.resolve().then(fetchAndShow);
  }, [fetchAndShow]);

  /** Loads the page again behind the full-page spinner (after a contribution or a join). */
  const load = () => {
    setLoading(true);
    return fetchAndShow();
  };

  /** Posts the text; true when it was stored (the input is then cleared). */
  const sendMessage = async (input: string): Promise<boolean> => {
    const text = input.trim();
    if (!text || sendingNow.current) return false;
    sendingNow.current = true;
    setSending(true);
    try {
      const stored = await sendAllianceMessage(text);
      if (stored && alive.current) setChat((list) => [...list, stored]);
      return true;
    } catch (error) {
      console.error('Failed to send message:', error);
      if (alive.current) setMessage(failureReason(error, 'Failed to send message'));
      return false;
    } finally {
      sendingNow.current = false;
      if (alive.current) setSending(false);
    }
  };

  /** Gives resources; true when the server took them (the dialog then closes). */
  const contribute = async (type: ContributionType, amountText: string): Promise<boolean> => {
    const amount = parseAmount(amountText);
    if (amount === null) return false;
    setContributing(true);
    try {
      if (!(await contributeToAlliance(type, amount))) return false;
      const resources = useResourceStore.getState();
      resources.updateResources({ [type]: resources.resources[type] - amount });
      void load();
      return true;
    } catch (error) {
      console.error('Failed to contribute:', error);
      setMessage(failureReason(error, 'Failed to contribute'));
      return false;
    } finally {
      if (alive.current) setContributing(false);
    }
  };

  const leave = async () => {
    if (!window.confirm('Are you sure you want to leave this alliance?')) return;
    setLeaving(true);
    try {
      await leaveAlliance();
      // The side panel's alliance card reads the store.
      useAllianceStore.getState().clearAlliance();
      setAlliance(null);
      setMembers([]);
      setChat([]);
      const list = await fetchAlliances({ fresh: true });
      if (alive.current) setAlliances(list);
    } catch (error) {
      console.error('Failed to leave alliance:', error);
      if (alive.current) setMessage(failureReason(error, 'Failed to leave alliance'));
    } finally {
      if (alive.current) setLeaving(false);
    }
  };

  const join = async (id: string | number) => {
    setJoiningId(id);
    try {
      await joinAlliance(id);
      await load();
    } catch (error) {
      console.error('Failed to join alliance:', error);
      setMessage(failureReason(error, 'Failed to join alliance'));
    } finally {
      if (alive.current) setJoiningId(null);
    }
  };

  return {
    loading,
    alliance,
    members,
    chat,
    alliances,
    sending,
    contributing,
    leaving,
    joiningId,
    message,
    closeMessage: () => setMessage(null),
    sendMessage,
    contribute,
    leave,
    join,
  };
}

export type AlliancePage = ReturnType<typeof useAlliancePage>;
