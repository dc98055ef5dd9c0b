import { Globe, Hash, Shield, Users, type LucideIcon } from 'lucide-react';

export type ChannelId = 'global' | 'alliance' | 'trade' | 'recruit';

export interface ChatChannel {
  id: ChannelId;
  label: string;
  icon: LucideIcon;
  /** Text colour of the icon. */
  colour: string;
  /** A faint tint of the colour, for the header pill. */
  tint: string;
}

/** The four chat channels, in display order; the id is what goes over the wire. */
const GLOBAL: ChatChannel = {
  id: 'global',
  label: 'Global',
  icon: Globe,
  colour: 'text-blue-400',
  tint: 'bg-blue-500/15',
};

export const ChatChannels: readonly ChatChannel[] = [
  GLOBAL,
  {
    id: 'alliance',
    label: 'Alliance',
    icon: Shield,
    colour: 'text-green-400',
    tint: 'bg-green-500/15',
  },
  { id: 'trade', label: 'Trade', icon: Hash, colour: 'text-yellow-400', tint: 'bg-yellow-500/15' },
  {
    id: 'recruit',
    label: 'Recruit',
    icon: Users,
    colour: 'text-purple-400',
    tint: 'bg-purple-500/15',
  },
];

export const channelIds = ChatChannels.map((c) => c.id);

export function channelById(id: string): ChatChannel {
  return ChatChannels.find((c) => c.id === id) ?? GLOBAL;
}

export type UnreadCounts = Record<ChannelId, number>;

export const noUnread = (): UnreadCounts => ({ global: 0, alliance: 0, trade: 0, recruit: 0 });
