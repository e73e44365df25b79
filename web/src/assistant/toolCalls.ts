// The agent's tools as the page names and groups them: read tools show their result as blocks,
// write tools as text with a success tint, the rest collapsed.
export const TOOL_LABELS: Record<string, string> = {
  get_player_status: 'Seu dia',
  check_stamina: 'Energia',
  get_shadow_army: 'Automações',
  list_shadows: 'Automações',
  list_active_quests: 'Metas ativas',
  list_skills: 'Habilidades',
  get_exp_log: 'Histórico de pontos',
  query_events: 'Atividades',
  check_daily_survival: 'Atividade diária',
  get_active_penalties: 'Ajustes de progresso',
  list_inventory: 'Mochila',
  list_recurring_quests: 'Metas recorrentes',
  list_shadow_missions: 'Missões',
  view_board: 'Tarefas',
  view_sprints: 'Sprints',
  find_cards_by_due: 'Tarefas por prazo',
  get_overdue_cards: 'Tarefas atrasadas',
  create_card: 'Criar tarefa',
  update_card: 'Atualizar tarefa',
  delete_card: 'Remover tarefa',
  finalize_sprint: 'Finalizar sprint',
  scan_meetings_for_cards: 'Reuniões → tarefas',
  list_recent_meetings: 'Reuniões recentes',
  get_meeting_summary: 'Resumo de reunião',
  study_add_source: 'Estudo: adicionar fonte',
  study_ask: 'Estudo: consulta às fontes',
  study_quiz: 'Estudo: quiz',
  study_flashcards: 'Estudo: flashcards',
  study_guide: 'Estudo: guia de estudo',
  study_status: 'Estudo: trilhas e fontes',
};

export const UNKNOWN_TOOL_LABEL = 'Consultando dados';

export const READ_TOOLS: ReadonlySet<string> = new Set([
  'get_player_status',
  'check_stamina',
  'get_shadow_army',
  'list_shadows',
  'list_active_quests',
  'list_skills',
  'get_exp_log',
  'query_events',
  'check_daily_survival',
  'get_active_penalties',
  'list_inventory',
  'list_recurring_quests',
  'list_shadow_missions',
  'view_board',
  'view_sprints',
  'find_cards_by_due',
  'get_overdue_cards',
  'study_ask',
  'study_guide',
  'study_status',
]);

export const WRITE_TOOLS: ReadonlySet<string> = new Set([
  'create_card',
  'update_card',
  'delete_card',
  'finalize_sprint',
  'scan_meetings_for_cards',
]);

export type ToolGroup = 'read' | 'write' | 'other';

export function toolLabel(name: string): string {
  return Object.prototype.hasOwnProperty.call(TOOL_LABELS, name) ? TOOL_LABELS[name] : UNKNOWN_TOOL_LABEL;
}

export function toolGroup(name: string): ToolGroup {
  if (READ_TOOLS.has(name)) return 'read';
  if (WRITE_TOOLS.has(name)) return 'write';
  return 'other';
}

const SUCCESS_WORDS = ['criad', 'atualizad', 'movid', 'finalizad'];

/** A write tool's result reads as a success: a check mark or one of the past participles. */
export function writeSucceeded(result: string): boolean {
  if (result.includes('✅')) return true;
  const lower = result.toLowerCase();
  return SUCCESS_WORDS.some((word) => lower.includes(word));
}
