import {
  BrainIcon,
  ChartBarIcon,
  FilePdfIcon,
  GraduationCapIcon,
  KanbanIcon,
  LightningIcon,
  NoteIcon,
  PlugsIcon,
  RobotIcon,
  ShieldCheckIcon,
  SignOutIcon,
  SparkleIcon,
  type Icon,
} from '@phosphor-icons/react';
import { PAGE, PAGE_LABELS, type PageKey } from '../core/pageKeys';

export type NavCounter = 'openCards' | 'reviewsDue';

export interface NavItem {
  key: PageKey;
  label: string;
  icon: Icon;
  counter?: NavCounter;
}

export interface NavSection {
  label: string;
  items: NavItem[];
  staffOnly?: boolean;
}

const ITEMS = {
  game: { key: 'game', label: PAGE_LABELS.game, icon: LightningIcon },
  board: { key: 'board', label: PAGE_LABELS.board, icon: KanbanIcon, counter: 'openCards' },
  architect: { key: 'architect', label: PAGE_LABELS.architect, icon: RobotIcon },
  study: { key: 'study', label: PAGE_LABELS.study, icon: GraduationCapIcon, counter: 'reviewsDue' },
  papers: { key: 'papers', label: PAGE_LABELS.papers, icon: FilePdfIcon },
  wishes: { key: 'wishes', label: PAGE_LABELS.wishes, icon: SparkleIcon },
  notes: { key: 'notes', label: PAGE_LABELS.notes, icon: NoteIcon },
  memories: { key: 'memories', label: PAGE_LABELS.memories, icon: BrainIcon },
  analytics: { key: 'analytics', label: PAGE_LABELS.analytics, icon: ChartBarIcon },
  integrations: { key: 'integrations', label: PAGE_LABELS.integrations, icon: PlugsIcon },
  admin: { key: 'admin', label: PAGE_LABELS.admin, icon: ShieldCheckIcon },
} satisfies Record<PageKey, NavItem>;

export const NAV_SECTIONS: readonly NavSection[] = [
  { label: 'ROTINA', items: [ITEMS.game, ITEMS.board, ITEMS.architect] },
  { label: 'APRENDIZADO', items: [ITEMS.study, ITEMS.papers, ITEMS.wishes] },
  { label: 'ARQUIVO', items: [ITEMS.notes, ITEMS.memories, ITEMS.analytics, ITEMS.integrations] },
  { label: 'ADMINISTRAÇÃO', items: [ITEMS.admin], staffOnly: true },
];

export function navSections(adminAccess: boolean): readonly NavSection[] {
  return NAV_SECTIONS.filter((section) => adminAccess || !section.staffOnly);
}

export const LOGOUT_KEY = '__logout';

export interface MobileItem {
  key: PageKey | typeof LOGOUT_KEY;
  label: string;
  icon: Icon;
}

export const MOBILE_MAIN_ITEMS: readonly NavItem[] = [ITEMS.game, ITEMS.board, ITEMS.architect, ITEMS.study];

export const MOBILE_MORE_ITEMS: readonly MobileItem[] = [
  ITEMS.papers,
  ITEMS.wishes,
  ITEMS.notes,
  ITEMS.memories,
  ITEMS.analytics,
  ITEMS.integrations,
  { key: LOGOUT_KEY, label: 'Sair', icon: SignOutIcon },
  ITEMS.admin,
];

// The sheet's tiles: "Console" only for staff, and always after "Sair".
export function moreItems(adminAccess: boolean): readonly MobileItem[] {
  return MOBILE_MORE_ITEMS.filter((item) => adminAccess || item.key !== PAGE.console);
}

export function isInMoreSheet(page: string, adminAccess: boolean): boolean {
  return page !== LOGOUT_KEY && moreItems(adminAccess).some((item) => item.key === page);
}
