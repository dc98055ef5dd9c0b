import { Flag } from 'lucide-react';
import { useNavigate } from 'react-router';

/** The same card for everyone, whatever their membership. */
export function AllianceCard() {
  const navigate = useNavigate();
  return (
    <div className="text-center">
      <Flag aria-hidden className="text-muted-foreground mx-auto mb-2 size-8" />
      <p className="text-sm font-medium">You are not in an alliance</p>
      <p className="text-muted-foreground text-xs">Join or create one to get benefits</p>
      <button
        type="button"
        onClick={() => navigate('/alliance')}
        className="bg-primary text-primary-foreground hover:bg-primary/90 mt-3 w-full rounded-lg py-2 text-sm font-semibold"
      >
        Find Alliance
      </button>
    </div>
  );
}
