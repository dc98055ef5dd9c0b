import { Award, Crown, Shield, User, type LucideIcon } from 'lucide-react';
import { formatCompact } from '../../shared/formatCompact';
import type { AllianceMember } from '../../state/alliance';
import { ROLE_LABELS, localDate, roleKind, type RoleKind } from './allianceModel';
import { NameBadge, Staggered } from './parts';

const ROLE_ICONS: Record<RoleKind, { icon: LucideIcon; colour: string }> = {
  leader: { icon: Crown, colour: 'text-yellow-400' },
  officer: { icon: Shield, colour: 'text-blue-400' },
  member: { icon: User, colour: 'text-muted-foreground' },
};

export interface MemberListProps {
  members: AllianceMember[];
  /** The signed-in player's id, to mark their own row. */
  ownId: string | number | undefined;
}

/** The members in the server's order, with their roles and contribution. */
export function MemberList({ members, ownId }: MemberListProps) {
  return (
    <ul className="space-y-2" aria-label="Alliance members">
      {members.map((m, i) => {
        const kind = roleKind(m.role);
        const { icon: RoleIcon, colour } = ROLE_ICONS[kind];
        const own = ownId !== undefined && String(m.user_id) === String(ownId);
        return (
          <li key={m.id} data-testid="member-row">
            <Staggered
              order={i}
              className="bg-card border-border flex items-center gap-3 rounded-lg border px-4 py-3"
            >
              <NameBadge name={m.username}>
                {own && (
                  <span
                    role="img"
                    aria-label="You"
                    className="border-card absolute -right-0.5 -bottom-0.5 size-3 rounded-full border-2 bg-green-500"
                  />
                )}
              </NameBadge>
              <div className="min-w-0 flex-1">
                <p className="flex items-center gap-1.5 font-medium">
                  <span className="truncate">{m.username}</span>
                  <RoleIcon aria-hidden className={`size-4 shrink-0 ${colour}`} />
                </p>
                <p className="text-muted-foreground text-xs">
                  {ROLE_LABELS[kind]} • Lvl {m.level}
                </p>
              </div>
              <div className="text-right">
                <p className="flex items-center justify-end gap-1 text-sm font-semibold">
                  <Award aria-hidden className="text-primary size-4" />
                  {formatCompact(m.contribution_points)}
                </p>
                <p className="text-muted-foreground text-xs">{localDate(m.joined_at)}</p>
              </div>
            </Staggered>
          </li>
        );
      })}
    </ul>
  );
}
