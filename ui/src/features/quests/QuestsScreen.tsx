import { failureReason } from '../../state/failure';
import { error as errorToast } from '../../shared/toaster';
import { Loader2, RefreshCw, ScrollText } from 'lucide-react';
import { useCallback, useRef, useState } from 'react';
import { AnswerError } from '../../state/answer';
import {
  acceptQuest,
  completeQuest,
  fetchDailyQuests,
  fetchQuests,
  fetchWeeklyQuests,
} from '../../state/quests';
import { loadQuestLists, saveQuestLists } from '../../state/questStorage';
import { CompletedQuestCard, QuestCard } from './QuestCard';
import {
  fallbackQuests,
  mergeQuests,
  sortIntoTabs,
  type Quest,
  type QuestTabs,
} from './questModel';
import { loadResources } from '../../state/kingdom';
import { usePageLoad } from '../../shared/usePageLoad';

type Tab = keyof QuestTabs;
const emptyTabs: QuestTabs = { available: [], active: [], completed: [] };

/** The tabs shown without server quests: the stored copy, else the built-in quests. */
function offlineTabs(withDiagnostics: boolean): QuestTabs {
  const stored = loadQuestLists<Quest>();
  if (stored) {
    if (withDiagnostics) console.log('No quests from API, using localStorage state');
    return {
      available: stored.available.length > 0 ? stored.available : fallbackQuests(),
      active: stored.active,
      completed: stored.completed,
    };
  }
  if (withDiagnostics) console.log('No quests from API or localStorage, using fallback quests');
  return { ...emptyTabs, available: fallbackQuests() };
}

/** The page at "/quests": available, active and completed quests in three tabs. */
export function QuestsScreen() {
  const [tabs, setTabs] = useState<QuestTabs>(emptyTabs);
  // The lists as of now, for orders that finish after other changes.
  const tabsNow = useRef<QuestTabs>(emptyTabs);
  const [offline, setOffline] = useState(false);
  const [inFlight, setInFlight] = useState<string | null>(null);
  const [tab, setTab] = useState<Tab>('available');

  const show = (next: QuestTabs) => {
    tabsNow.current = next;
    setTabs(next);
  };

  const fetchAndShow = useCallback(async () => {
    try {
      const [all, daily, weekly] = await Promise.allSettled([
        fetchQuests({ fresh: true }),
        fetchDailyQuests({ fresh: true }),
        fetchWeeklyQuests({ fresh: true }),
      ]);
      // A malformed main list is no list at all: the page goes offline.
      if (all.status === 'rejected' && all.reason instanceof AnswerError) throw all.reason;
      const merged = mergeQuests(
        all.status === 'fulfilled' ? all.value : undefined,
        daily.status === 'fulfilled' ? daily.value : undefined,
        weekly.status === 'fulfilled' ? weekly.value : undefined,
      );
      if (merged.length > 0) {
        const next = sortIntoTabs(merged);
        setOffline(false);
        show(next);
        saveQuestLists(next);
      } else {
        show(offlineTabs(true));
        setOffline(true);
      }
    } catch (error) {
      console.error('Failed to load quests:', error);
      show(offlineTabs(false));
      setOffline(true);
    }
  }, []);
  const { loading, reload: load } = usePageLoad(fetchAndShow);

  /** Moves a quest from one tab to another, whatever the server said about the order. */
  const order = async (quest: Quest, from: Tab, to: Tab, status: string) => {
    setInFlight(quest.id);
    if (!tabsNow.current[from].some((q) => q.id === quest.id)) {
      setInFlight(null);
      return;
    }
    try {
      await (from === 'available' ? acceptQuest(quest.id) : completeQuest(quest.id));
      // A claimed reward is gold in the treasury: the top bar shows it now
      // rather than at its next timed reload.
      if (from !== 'available') {
        loadResources().catch((error: unknown) =>
          console.error('Failed to fetch resources:', error),
        );
      }
    } catch (error) {
      const what = from === 'available' ? 'accept' : 'complete';
      console.warn(`API ${what} failed, using local fallback:`, error);
      // The quest still moves here so offline play goes on, but the player is
      // told the server has not got it.
      errorToast(`Could not send the ${what} to the server`, {
        description: `${failureReason(error, 'No answer')}. "${quest.name}" is kept on this computer only.`,
      });
    }
    const current = tabsNow.current;
    const next: QuestTabs = {
      ...current,
      [from]: current[from].filter((q) => q.id !== quest.id),
      [to]: [...current[to], { ...quest, status }],
    };
    show(next);
    saveQuestLists(next);
    setInFlight(null);
  };

  if (loading) {
    return (
      <div className="flex min-h-[60vh] items-center justify-center">
        <Loader2 className="text-primary size-10 animate-spin" aria-label="Loading quests" />
      </div>
    );
  }

  const labels: Record<Tab, string> = {
    available: `Available (${tabs.available.length})`,
    active: `Active (${tabs.active.length})`,
    completed: `Completed (${tabs.completed.length})`,
  };
  const empty: Record<Tab, [string, string]> = {
    available: ['No Available Quests', 'Check back later for new quests!'],
    active: ['No Active Quests', 'Accept quests from the available tab to start your adventure!'],
    completed: ['No Completed Quests', 'Complete quests to see them here!'],
  };
  const list = tabs[tab];

  return (
    <div className="mx-auto max-w-5xl space-y-6 px-4 py-6 lg:px-6">
      <div className="flex items-center gap-3">
        <ScrollText className="text-primary size-8" aria-hidden />
        <h1 className="text-3xl font-bold">Quests</h1>
        {offline ? (
          <span className="border-primary/40 bg-primary/15 text-primary rounded border px-2 py-0.5 text-xs">
            Offline Mode
          </span>
        ) : null}
      </div>

      <div
        role="tablist"
        aria-label="Quest lists"
        className="bg-secondary flex gap-1 rounded-lg p-1"
      >
        {(Object.keys(labels) as Tab[]).map((key) => (
          <button
            key={key}
            type="button"
            role="tab"
            id={`quests-tab-${key}`}
            aria-selected={tab === key}
            aria-controls="quests-panel"
            className={`flex-1 rounded-md px-3 py-2 text-sm font-medium ${
              tab === key ? 'bg-card text-foreground' : 'text-muted-foreground'
            }`}
            onClick={() => setTab(key)}
          >
            {labels[key]}
          </button>
        ))}
      </div>

      <div
        role="tabpanel"
        id="quests-panel"
        aria-labelledby={`quests-tab-${tab}`}
        className="space-y-3"
      >
        {list.length === 0 ? (
          <div className="text-muted-foreground py-12 text-center">
            <p className="text-foreground font-semibold">{empty[tab][0]}</p>
            <p className="text-sm">{empty[tab][1]}</p>
          </div>
        ) : tab === 'completed' ? (
          list.map((quest) => <CompletedQuestCard key={quest.id} quest={quest} />)
        ) : (
          list.map((quest) => (
            <QuestCard
              key={quest.id}
              quest={quest}
              tab={tab}
              busy={inFlight === quest.id}
              onAccept={(q) => void order(q, 'available', 'active', 'active')}
              onComplete={(q) => void order(q, 'active', 'completed', 'claimed')}
            />
          ))
        )}
      </div>

      <button
        type="button"
        className="border-border bg-secondary inline-flex items-center gap-2 rounded-md border px-4 py-2 text-sm"
        onClick={load}
      >
        <RefreshCw className="size-4" aria-hidden />
        Refresh Quests
      </button>
    </div>
  );
}
