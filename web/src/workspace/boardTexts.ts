// Interface texts of the board that carry values or appear in more than one view.
import { failureText } from '../core/failureText';

export const boardTexts = {
  columnName: (name: string) => `Coluna ${name}`,
  handleName: (title: string) => `Mover ${title}`,
  handleTitle: 'Arraste para outra coluna ou use as setas do teclado',
  moveMenu: 'Mover para coluna',
  moveTo: (list: string) => `Mover para ${list}`,
  startFocus: 'Iniciar Sessão de foco',
  dueMet: ' concluído',
  moved: (title: string, list: string) => `“${title}” movida para ${list}.`,
  moveFailed: (message: string) => `Falha ao mover tarefa: ${message}`,
  finalizeSprint: 'Finalizar sprint',
  finalizeQuestion: (n: number) =>
    `Finalizar a sprint com ${n} tarefa(s) concluída(s)? Todas as tarefas de Done serão movidas para o histórico da sprint, incluindo as ocultas pelos filtros. Você acompanhará a finalização no Assistente.`,
  finalizeTitle: (n: number) => (n === 0 ? 'Conclua uma tarefa para finalizar a sprint' : `Finalizar sprint com ${n} tarefas concluídas`),
  energyLine: (stamina: number, max: number | null, week: number | null) =>
    `Energia ${stamina}${max ? `/${max}` : ''}${week !== null ? ` · esta semana ${week} tarefas` : ''}`,
  staminaShort: (needed: number, available: number) =>
    `Energia insuficiente. Necessário: ${needed} · disponível: ${available}. Energia recupera pelo menos 1 ponto por minuto; a taxa aumenta com a Vitalidade.`,
  createFailed: (message: string) => `Falha ao criar tarefa: ${message}`,
  completed: (title: string) => `✔ "${title.slice(0, 40)}" concluído: recompensas a caminho.`,
  completeFailed: (message: string) => `Falha ao concluir: ${message}`,
  archiveQuestion: (title: string) => `Arquivar "${title}"? O tarefa sai do board mas continua no Trello.`,
  archiveConfirm: 'Arquivar',
  archiveFailed: (message: string) => `Falha ao arquivar: ${message}`,
  loading: 'Quillmark desenha o campo de batalha da sua conta…',
  empty: 'vazio',
} as const;

/** The message of a failure, the host's bare text included. */
export function boardFailure(error: unknown): string {
  return failureText(error, 'Falha na operação.');
}
