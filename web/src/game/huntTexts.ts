// The interface texts of focus sessions that more than one view uses or that carry numbers.

export const MAX_LOGGED_MINUTES = 240;

export const huntTexts = {
  replaceQuestion: (elapsedMinutes: number) =>
    `Já há uma Sessão de foco em curso. Deseja descartar (perdendo ${elapsedMinutes}min decorridos) e iniciar nova?`,
  replaceConfirm: 'Descartar e iniciar',
  started: (minutes: number) => `⚔ Sessão de foco de ${minutes}min iniciada: o cronômetro corre no topo.`,
  startFailed: (message: string) => `Falha ao iniciar Sessão de foco: ${message}`,
  longSessionQuestion: (minutes: number) =>
    `Sessão de foco esteve aberta por ${Math.floor(minutes / 60)}h ${minutes % 60}min: provavelmente esquecida. Vou registrar 4h (máximo razoável). Continuar?`,
  longSessionConfirm: 'Registrar 4h',
  moveQuestion: (logged: number) =>
    `Selado: +${logged}min registrados na tarefa. Concluir a tarefa também (mover para Done)?`,
  moveConfirm: 'Concluir tarefa',
  sealed: (logged: number) =>
    logged > 0 ? `Sessão de foco encerrada. +${logged}min registrados na tarefa.` : 'Sessão de foco encerrada.',
  sealFailed: (message: string) => `Falha ao registrar o tempo da sessão: ${message}`,
  abortQuestion: (elapsedMinutes: number) => `Cancelar sessão de foco e descartar ${elapsedMinutes}min decorridos?`,
  abortConfirm: 'Cancelar',
  // The dialog's own cancel button would also read "Cancelar" beside the confirm button.
  abortKeep: 'Voltar',
  aborted: 'Sessão de foco abortada: o tempo decorrido foi descartado.',
  invalidDuration: 'Escolha uma duração de 5, 10, 15 ou 20 minutos.',
  missingCardId: 'A tarefa não tem identificador.',
  outsideProvider: 'useHunts must be inside HuntProvider',
} as const;
