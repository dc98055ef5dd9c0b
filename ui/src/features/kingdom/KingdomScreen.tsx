import { Loader2 } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { constructBuilding, upgradeBuilding } from '../../state/kingdom';
import { useKingdomStore } from '../../state/kingdomStore';
import { GameSidePanel } from '../../shared/sidePanel/GameSidePanel';
import { BuildingCard } from './BuildingCard';
import { BuildingDetailsDialog } from './BuildingDetailsDialog';
import { BuildNewCard } from './BuildNewCard';
import { ConstructBuildingDialog } from './ConstructBuildingDialog';
import { KingdomBanner } from './KingdomBanner';
import { MessageBox } from '../../shared/MessageBox';
import { failureReason } from '../../state/failure';
import { freeSlots, type BuildingType, type KingdomBuilding } from './kingdomModel';
import { refreshKingdom } from './refreshKingdom';
import { useUpgradePoll } from './useUpgradePoll';

/** Delay of the n-th grid card's fade-in. */
const fadeDelay = (index: number) => ({ animationDelay: `${index * 100}ms` });

/** The page at "/kingdom": the banner, the building grid and its two dialogs. */
export function KingdomScreen() {
  const kingdom = useKingdomStore((s) => s.kingdom);
  const buildings = kingdom.buildings as KingdomBuilding[];

  const [initialLoading, setInitialLoading] = useState(true);
  const [selected, setSelected] = useState<KingdomBuilding | null>(null);
  const [detailsOpen, setDetailsOpen] = useState(false);
  const [constructOpen, setConstructOpen] = useState(false);
  const [upgrading, setUpgrading] = useState(false);
  const [constructing, setConstructing] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  // Set at once, so that a second activation before the next drawing sends nothing.
  const upgradeInFlight = useRef(false);
  const constructInFlight = useRef(false);

  useEffect(() => {
    let live = true;
    void refreshKingdom().finally(() => live && setInitialLoading(false));
    return () => {
      live = false;
    };
  }, []);

  useUpgradePoll(kingdom.buildings);

  const openDetails = (building: KingdomBuilding) => {
    setSelected(building);
    setDetailsOpen(true);
  };

  const upgrade = async () => {
    if (!selected || upgradeInFlight.current) return;
    upgradeInFlight.current = true;
    setUpgrading(true);
    try {
      await upgradeBuilding(selected.id);
      await refreshKingdom({ fresh: true });
      setDetailsOpen(false);
    } catch (error) {
      console.error('Failed to upgrade building:', error);
      setMessage(failureReason(error, 'Failed to upgrade building'));
    } finally {
      upgradeInFlight.current = false;
      setUpgrading(false);
    }
  };

  const construct = async (type: BuildingType) => {
    if (constructInFlight.current) return;
    constructInFlight.current = true;
    setConstructing(true);
    try {
      await constructBuilding(type.type);
      await refreshKingdom({ fresh: true });
      setConstructOpen(false);
    } catch (error) {
      console.error('Failed to build:', error);
      setMessage(failureReason(error, 'Failed to build'));
    } finally {
      constructInFlight.current = false;
      setConstructing(false);
    }
  };

  if (initialLoading) {
    return (
      <div className="flex min-h-[60vh] items-center justify-center">
        <Loader2 className="text-primary size-10 animate-spin" aria-label="Loading kingdom" />
      </div>
    );
  }

  const free = freeSlots(kingdom);
  return (
    <div className="flex gap-6 px-4 py-6 lg:px-6">
      <div className="min-w-0 flex-1 space-y-6">
        <KingdomBanner kingdom={kingdom} />

        <div className="flex items-baseline justify-between">
          <h2 className="text-2xl font-bold">Buildings</h2>
          <span className="text-muted-foreground text-sm">
            {buildings.length}/{kingdom.maxBuildings} Slots Used
          </span>
        </div>

        <div className="grid grid-cols-1 gap-4 sm:grid-cols-2 xl:grid-cols-3">
          {buildings.map((building, i) => (
            <BuildingCard
              key={building.id}
              building={building}
              onOpen={openDetails}
              style={fadeDelay(i)}
            />
          ))}
          {Array.from({ length: free }, (_, i) => (
            <BuildNewCard
              key={`free-${i}`}
              onOpen={() => setConstructOpen(true)}
              style={fadeDelay(buildings.length + i)}
            />
          ))}
        </div>
      </div>
      <GameSidePanel />

      <BuildingDetailsDialog
        building={selected}
        open={detailsOpen}
        onOpenChange={setDetailsOpen}
        upgrading={upgrading}
        onUpgrade={() => void upgrade()}
      />
      <ConstructBuildingDialog
        open={constructOpen}
        onOpenChange={setConstructOpen}
        constructing={constructing}
        onConstruct={(type) => void construct(type)}
      />
      <MessageBox message={message} onClose={() => setMessage(null)} />
    </div>
  );
}
