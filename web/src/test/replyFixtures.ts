// Replies in the assistant's line format, for the renderer's tests and its browser fixture page.

export const QUIZ_OF_THREE = {
  questions: [
    { q: 'Qual fase do sono consolida a memória?', options: ['REM', 'Vigília', 'Nenhuma'], answer: 0, explanation: 'O sono REM reorganiza o que foi aprendido.' },
    { q: 'Quantos minutos tem um pomodoro clássico?', options: ['15', '25', '50'], answer: 1 },
    { q: 'Revisar espaçado serve para…', options: ['decorar na véspera', 'lembrar por mais tempo'], answer: 1, explanation: 'Intervalos crescentes fortalecem a lembrança.' },
  ],
};

export const DECK = {
  cards: [
    { front: 'O que é recuperação ativa?', back: 'Lembrar sem olhar a resposta.' },
    { front: 'Ano da Lei Áurea', back: 1888 },
  ],
};

export const fence = (kind: string, value: unknown) => `\`\`\`a2ui:${kind}\n${JSON.stringify(value, null, 2)}\n\`\`\``;

/** One reply holding every shape of the format. */
export const EVERY_SHAPE_REPLY = [
  '## Seu dia:',
  '⚔️ *Relatório do sistema* ⚔️',
  'Vida: `██████░░░░` 60/100 (60%)',
  'EXP: `██████░░░░` 1.250/2.000 (62%)',
  '⚡ ST: `30` 🔥 DIAS: `4`',
  '══════════',
  '🔴 **Atrasadas** (2):',
  '- (8) Entregar relatório trimestral [Trabalho] — venceu 2026-01-05T09:30 (50h atrás) (ID: 3fa9c2e1)',
  '- (2) Ligar para Ana [Pessoal] — vence 12/03 18:00 (em 5h)',
  'ID: 3fa9c2e1',
  '### Atividade recente',
  '[09:14] CARD.COMPLETED — Revisar artigo sobre sono e memória',
  '[08:02] QUEST.PROGRESS — Meta semanal de leitura',
  '-20 EXP — Penalidade por tarefa atrasada',
  '+0 EXP — Sem bônus hoje',
  '• Beber água antes da próxima sessão',
  'Leia **com calma** o `resumo` em https://quillmark.app/ajuda/primeiros-passos?ref=chat e *volte* depois.',
  fence('quiz', QUIZ_OF_THREE),
  fence('flashcards', DECK),
  'Bons estudos!',
].join('\n');

/** A reply made of what must never become markup or a link other than http(s). */
export const HOSTILE_REPLY = [
  '<img src=x onerror="document.title=\'invadido\'">',
  '<script>document.title = "invadido"</script>',
  '[clique aqui](javascript:document.title="invadido")',
  'https://exemplo.com/"onmouseover="document.title=1',
  fence('quiz', { questions: [{ q: 'x', options: { a: 1 }, answer: 0 }] }),
  '```a2ui:quiz\n{"questions": [quebrado\n```',
].join('\n');
