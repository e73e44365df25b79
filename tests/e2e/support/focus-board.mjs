// The board both focus-road scenarios seed for the demo account: one card in To Do and one in Doing,
// the Today page's next step.
export const FOCUS_TASK = 'Lista de exercícios de física';

export function focusBoard() {
  return {
    can_finalize_sprint: false,
    columns: [
      {
        id: 'todo',
        name: 'To Do',
        cards: [{ id: 'c-1', title: 'Revisar capítulo 3 de cálculo', desc: '', list: 'To Do', difficulty: 5, due: null, due_complete: false, labels: [], minutes: 0 }],
      },
      {
        id: 'doing',
        name: 'Doing',
        cards: [{ id: 'c-3', title: FOCUS_TASK, desc: 'Enunciados: https://exemplo.test/fisica', list: 'Doing', difficulty: 8, due: null, due_complete: false, labels: [], minutes: 25 }],
      },
      { id: 'done', name: 'Done', cards: [] },
    ],
  };
}
