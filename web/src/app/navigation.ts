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
import { PAGE, type PageKey } from '../core/pageKeys';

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
  game: { key: 'game', label: 'Hoje', icon: LightningIcon },
  board: { key: 'board', label: 'Tarefas', icon: KanbanIcon, counter: 'openCards' },
  architect: { key: 'architect', label: 'Assistente', icon: RobotIcon },
  study: { key: 'study', label: 'Estudo', icon: GraduationCapIcon, counter: 'reviewsDue' },
  papers: { key: 'papers', label: 'Paper Review', icon: FilePdfIcon },
  wishes: { key: 'wishes', label: 'Objetivos', icon: SparkleIcon },
  notes: { key: 'notes', label: 'Notas', icon: NoteIcon },
  memories: { key: 'memories', label: 'Sobre você', icon: BrainIcon },
  analytics: { key: 'analytics', label: 'Progresso', icon: ChartBarIcon },
  integrations: { key: 'integrations', label: 'Integrações', icon: PlugsIcon },
  admin: { key: 'admin', label: 'Console', icon: ShieldCheckIcon },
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
