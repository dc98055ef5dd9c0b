import {
  BookOpen,
  Castle,
  Coins,
  Keyboard,
  Map,
  MessageCircle,
  Scroll,
  Sparkles,
  Swords,
  Ticket,
  type LucideIcon,
} from 'lucide-react';
import type { ReactNode } from 'react';
import * as content from './helpContent';

export interface HelpSection {
  id: string;
  title: string;
  icon: LucideIcon;
  content: ReactNode;
}

export const helpSections: readonly HelpSection[] = [
  {
    id: 'getting-started',
    title: 'Getting Started',
    icon: BookOpen,
    content: content.gettingStarted,
  },
  { id: 'controls', title: 'Keyboard Controls', icon: Keyboard, content: content.controls },
  { id: 'map', title: 'World Map', icon: Map, content: content.map },
  {
    id: 'building-system',
    title: 'Building System',
    icon: Castle,
    content: content.buildingSystem,
  },
  { id: 'combat', title: 'Combat System', icon: Swords, content: content.combat },
  { id: 'resources', title: 'Resources & Economy', icon: Coins, content: content.resources },
  { id: 'quests', title: 'Quests & Missions', icon: Scroll, content: content.quests },
  { id: 'battlepass', title: 'Battle Pass', icon: Ticket, content: content.battlePass },
  { id: 'skills', title: 'Skills & Progression', icon: Sparkles, content: content.skills },
  { id: 'chat', title: 'Chat & Communication', icon: MessageCircle, content: content.chat },
];
