import {
  Clock,
  Coins,
  Crown,
  LogOut,
  MessageSquare,
  Swords,
  TrendingUp,
  Users,
  type LucideIcon,
} from 'lucide-react';
import { useState } from 'react';
import { formatCompact } from '../../shared/formatCompact';
import type { Alliance } from '../../state/alliance';
import { useAuthStore } from '../../state/authStore';
import { AllianceChat } from './AllianceChat';
import { localDate, type ContributionType } from './allianceModel';
import { ContributeDialog } from './ContributeDialog';
import { MemberList } from './MemberList';
import { Spinner, TagBadge, primaryButton } from './parts';
import type { AlliancePage } from './useAlliancePage';

function Figure({ icon: Icon, label, value }: { icon: LucideIcon; label: string; value: string }) {
  return (
    <div className="bg-secondary/50 rounded-lg p-3">
      <p className="text-muted-foreground flex items-center gap-1.5 text-xs">
        <Icon aria-hidden className="size-3.5" />
        {label}
      </p>
      <p className="mt-1 truncate font-semibold">{value}</p>
    </div>
  );
}

type Tab = 'chat' | 'members';

/** The player's own alliance: header and figures, its chat, its members, contributing. */
export function AllianceOverview({ page, alliance }: { page: AlliancePage; alliance: Alliance }) {
  const ownId = useAuthStore((s) => s.user?.id);
  const [tab, setTab] = useState<Tab>('chat');
  const [dialogOpen, setDialogOpen] = useState(false);
  const [type, setType] = useState<ContributionType>('gold');
  const [amount, setAmount] = useState('');

  const contribute = async () => {
    if (await page.contribute(type, amount)) {
      setDialogOpen(false);
      setAmount('');
    }
  };

  const tabs: { id: Tab; label: string; icon: LucideIcon }[] = [
    { id: 'chat', label: 'Alliance Chat', icon: MessageSquare },
    { id: 'members', label: `Members (${page.members.length})`, icon: Users },
  ];

  return (
    <div className="space-y-6">
      <section className="bg-card border-border rounded-xl border p-5">
        <div className="flex flex-wrap items-start gap-4">
          <TagBadge tag={alliance.tag} size="lg" />
          <div className="min-w-0 flex-1">
            <h1 className="truncate text-2xl font-bold">{alliance.name}</h1>
            <p className="text-muted-foreground mt-1 flex flex-wrap items-center gap-2 text-sm">
              <span className="bg-primary/15 text-primary rounded-full px-2 py-0.5 text-xs font-semibold">
                Lvl {alliance.level}
              </span>
              <span>
                {alliance.member_count}/{alliance.max_members} Members
              </span>
            </p>
          </div>
          <div className="flex gap-2">
            <button type="button" className={primaryButton} onClick={() => setDialogOpen(true)}>
              <Coins aria-hidden className="size-4" /> Contribute
            </button>
            <button
              type="button"
              onClick={() => void page.leave()}
              disabled={page.leaving}
              className="border-warning/60 text-warning hover:bg-warning/10 inline-flex items-center gap-2 rounded-lg border px-4 py-2 text-sm font-medium disabled:cursor-not-allowed disabled:opacity-50"
            >
              {page.leaving ? <Spinner /> : <LogOut aria-hidden className="size-4" />} Leave
            </button>
          </div>
        </div>
        {alliance.description && (
          <p className="text-muted-foreground mt-4 text-sm whitespace-pre-wrap">
            {alliance.description}
          </p>
        )}
        <div className="mt-4 grid grid-cols-2 gap-3 md:grid-cols-4">
          <Figure icon={Crown} label="Leader" value={alliance.leader_name} />
          <Figure icon={Swords} label="Power" value={formatCompact(alliance.power)} />
          <Figure
            icon={TrendingUp}
            label="Total Contribution"
            value={formatCompact(alliance.total_contribution)}
          />
          <Figure icon={Clock} label="Founded" value={localDate(alliance.created_at)} />
        </div>
      </section>

      <div>
        <div
          role="tablist"
          aria-label="Alliance"
          className="bg-secondary/50 flex gap-1 rounded-lg p-1"
        >
          {tabs.map(({ id, label, icon: Icon }) => (
            <button
              key={id}
              type="button"
              role="tab"
              id={`alliance-tab-${id}`}
              aria-selected={tab === id}
              aria-controls="alliance-tab-panel"
              onClick={() => setTab(id)}
              className={`inline-flex flex-1 items-center justify-center gap-2 rounded-md px-3 py-2 text-sm font-medium ${
                tab === id
                  ? 'bg-card text-foreground shadow'
                  : 'text-muted-foreground hover:text-foreground'
              }`}
            >
              <Icon aria-hidden className="size-4" />
              {label}
            </button>
          ))}
        </div>
        <div
          role="tabpanel"
          id="alliance-tab-panel"
          aria-labelledby={`alliance-tab-${tab}`}
          className="mt-4"
        >
          {tab === 'chat' ? (
            <AllianceChat messages={page.chat} sending={page.sending} onSend={page.sendMessage} />
          ) : (
            <MemberList members={page.members} ownId={ownId} />
          )}
        </div>
      </div>

      <ContributeDialog
        open={dialogOpen}
        onOpenChange={setDialogOpen}
        type={type}
        onTypeChange={setType}
        amount={amount}
        onAmountChange={setAmount}
        contributing={page.contributing}
        onContribute={() => void contribute()}
      />
    </div>
  );
}
