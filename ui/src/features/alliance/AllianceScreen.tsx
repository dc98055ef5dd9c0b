import { MessageBox } from '../../shared/MessageBox';
import { GameSidePanel } from '../../shared/sidePanel/GameSidePanel';
import { AllianceList } from './AllianceList';
import { AllianceOverview } from './AllianceOverview';
import { Spinner } from './parts';
import { useAlliancePage } from './useAlliancePage';

/** The page at "/alliance": the player's own alliance, or the alliances to join. */
export function AllianceScreen() {
  const page = useAlliancePage();

  return (
    <div className="flex gap-6 px-4 py-6 lg:px-6">
      <div className="min-w-0 flex-1">
        {page.loading ? (
          <div
            role="status"
            aria-busy="true"
            aria-label="Loading alliance"
            className="text-primary flex h-64 items-center justify-center"
          >
            <Spinner className="size-10" />
          </div>
        ) : page.alliance ? (
          <AllianceOverview page={page} alliance={page.alliance} />
        ) : (
          <AllianceList page={page} />
        )}
      </div>
      <GameSidePanel />
      <MessageBox message={page.message} onClose={page.closeMessage} />
    </div>
  );
}
