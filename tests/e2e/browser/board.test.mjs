// The board in Chromium as the demo account: cards move between columns by mouse drag, by the
// arrow keys on their handle and from their menu, and the stand-in service follows.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { scenario, waitFor, OUTPUT_ROOT, WAIT_MS } from './harness.mjs';

const column = (s, name) => s.page.getByRole('region', { name: `Coluna ${name}` });
const tile = (s, title) => s.page.getByRole('article', { name: title, exact: true });
const handle = (s, title) => s.page.getByRole('button', { name: `Mover ${title}`, exact: true });

async function openBoard(s) {
  await s.service.reset({ demo: true });
  await s.startSignedInAs();
  await s.page.evaluate(() => {
    window.location.hash = '#/board';
  });
  await column(s, 'To Do').getByRole('article').first().waitFor();
  await s.page.evaluate(() => document.fonts.ready);
}

async function moveRequests(s) {
  return (await s.serviceRequests())
    .filter((r) => r.method === 'POST' && /\/board\/cards\/[^/]+\/move$/.test(r.path))
    .map((r) => [r.path.split('/').at(-2), r.body]);
}

async function shoot(s, name, { fullPage = false } = {}) {
  const dir = join(OUTPUT_ROOT, 'screenshots');
  await mkdir(dir, { recursive: true });
  await s.page.screenshot({ path: join(dir, name), fullPage });
}

// Presses on a tile and moves the mouse in steps to the middle of a column; the button stays down.
async function dragTo(s, title, target) {
  const from = await tile(s, title).boundingBox();
  const to = await column(s, target).boundingBox();
  await s.page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
  await s.page.mouse.down();
  await s.page.mouse.move(to.x + to.width / 2, to.y + 60, { steps: 12 });
}

scenario('cards move by mouse, keyboard and menu; Escape mid-drag moves nothing', async (s) => {
  await openBoard(s);
  await shoot(s, 'board-1280.png', { fullPage: true });

  // Mouse: the ghost follows the pointer and the column under it shows the drop ring.
  await dragTo(s, 'Enviar relatório de laboratório', 'Doing');
  const ghost = s.page.locator('[aria-hidden="true"].fixed', { hasText: 'Enviar relatório de laboratório' });
  await ghost.waitFor();
  assert.equal(await ghost.evaluate((el) => getComputedStyle(el).pointerEvents), 'none');
  assert.match(await column(s, 'Doing').getAttribute('style'), /--color-accent-600/);
  await shoot(s, 'board-drag-1280.png');
  await s.page.mouse.up();
  await column(s, 'Doing').getByRole('article', { name: 'Enviar relatório de laboratório' }).waitFor();
  assert.doesNotMatch(await column(s, 'Doing').getAttribute('style'), /--color-accent-600/);
  await waitFor('the drag move to reach the service', async () => (await moveRequests(s)).length === 1);

  // Keyboard: ArrowRight on the handle moves to the next column.
  await handle(s, 'Ler artigo sobre memória espaçada').focus();
  await s.page.keyboard.press('ArrowRight');
  await column(s, 'Doing').getByRole('article', { name: 'Ler artigo sobre memória espaçada' }).waitFor();

  // Menu: the handle's click opens it; a choice moves the card.
  // A click right after a drop is swallowed on purpose, so the handle is pressed until its menu shows.
  const menu = s.page.getByRole('group', { name: 'Mover para coluna' });
  await waitFor('the move menu', async () => {
    if (!(await menu.isVisible())) await handle(s, 'Resumo do capítulo 2 de história').click();
    return menu.isVisible();
  });
  await menu.getByRole('button', { name: 'Mover para Done' }).click();
  await column(s, 'Done').getByRole('article', { name: 'Resumo do capítulo 2 de história' }).waitFor();

  // Escape during a drag over another column drops nothing.
  await dragTo(s, 'Marcar consulta no dentista', 'Done');
  await s.page.locator('[aria-hidden="true"].fixed', { hasText: 'Marcar consulta no dentista' }).waitFor();
  await s.page.keyboard.press('Escape');
  await s.page.mouse.up();
  assert.equal(await s.page.locator('[aria-hidden="true"].fixed').count(), 0);

  await waitFor('three moves at the service', async () => (await moveRequests(s)).length === 3, { timeoutMs: WAIT_MS });
  assert.deepEqual(await moveRequests(s), [
    ['c-4', { list: 'Doing', source: 'drag_drop', pos: 'top' }],
    ['c-5', { list: 'Doing', source: 'keyboard', pos: 'top' }],
    ['c-6', { list: 'Done', source: 'manual', pos: 'top' }],
  ]);
  await column(s, 'To Do').getByRole('article', { name: 'Marcar consulta no dentista' }).waitFor();
  const state = await s.service.control('GET', 'state');
  const doing = state.boards['u-demo'].columns.find((c) => c.name === 'Doing');
  assert.deepEqual(doing.cards.slice(0, 2).map((c) => c.id), ['c-5', 'c-4']);
  await shoot(s, 'board-moved-1280.png', { fullPage: true });
});

scenario('at 390 pixels the columns stack, the handle keeps touch for dragging and its menu moves cards', async (s) => {
  await openBoard(s);
  assert.equal(await handle(s, 'Enviar relatório de laboratório').evaluate((el) => getComputedStyle(el).touchAction), 'none');
  await handle(s, 'Treino de corrida: 5 km').click();
  await shoot(s, 'board-menu-390.png');
  await s.page.getByRole('group', { name: 'Mover para coluna' }).getByRole('button', { name: 'Mover para To Do' }).click();
  await column(s, 'To Do').getByRole('article', { name: 'Treino de corrida: 5 km' }).waitFor();
  await waitFor('the move at the service', async () => (await moveRequests(s)).length === 1);
  await shoot(s, 'board-390.png', { fullPage: true });
}, { viewport: { width: 390, height: 844 } });

async function editCard(s, width) {
  await openBoard(s);
  await tile(s, 'Revisar capítulo 3 de cálculo').getByText('Revisar capítulo 3 de cálculo').click();
  const editor = s.page.getByRole('dialog', { name: 'Revisar capítulo 3 de cálculo' });
  await editor.waitFor();
  await editor.getByText('Objetivo').waitFor();
  await shoot(s, `board-editor-${width}.png`);

  const title = editor.getByRole('textbox', { name: 'Título' });
  await title.fill('Revisar capítulo 3 e 4 de cálculo');
  await editor.getByLabel('Deadline').fill('2026-12-20');

  const field = editor.getByRole('combobox', { name: 'Buscar ou criar etiqueta' });
  await field.click();
  await field.fill('leit');
  await field.press('Enter');
  await editor.getByRole('button', { name: 'Remover label Leitura' }).waitFor();
  await field.fill('Prova final');
  await editor.getByRole('option', { name: 'Criar “Prova final”' }).click();
  await editor.getByRole('button', { name: 'Remover label Prova final' }).waitFor();
  await editor.getByRole('button', { name: 'Remover label Estudo' }).click();
  await editor.getByRole('button', { name: 'Remover label Estudo' }).waitFor({ state: 'detached' });

  // Escape in the open list closes the list, not the editor with its unsaved edits.
  await field.fill('a');
  await editor.getByRole('listbox', { name: 'Etiquetas disponíveis' }).waitFor();
  await shoot(s, `board-editor-labels-${width}.png`);
  await field.press('Escape');
  assert.equal(await field.getAttribute('aria-expanded'), 'false');
  assert.equal(await title.inputValue(), 'Revisar capítulo 3 e 4 de cálculo');

  await editor.getByRole('button', { name: 'Salvar' }).click();
  await editor.waitFor({ state: 'detached' });
  await tile(s, 'Revisar capítulo 3 e 4 de cálculo').waitFor();

  const edits = (await s.serviceRequests())
    .filter((r) => /\/board\/cards\/c-1(\/labels.*)?$/.test(r.path) && r.method !== 'GET')
    .map((r) => [r.method, r.path.replace('/api/v1/board/cards/c-1', ''), r.body]);
  assert.deepEqual(edits.map(([m, p, b]) => [m, p.replace(/l-[a-z0-9]+-\d+$/, 'l-new'), b]), [
    ['POST', '/labels', { name: 'Leitura' }],
    ['POST', '/labels', { name: 'Prova final' }],
    ['DELETE', '/labels/l-estudo', null],
    ['PATCH', '', { title: 'Revisar capítulo 3 e 4 de cálculo', due: '2026-12-20' }],
  ]);
  const saved = (await s.service.control('GET', 'state')).boards['u-demo'].columns[0].cards.find((c) => c.id === 'c-1');
  assert.deepEqual([saved.due, saved.labels.map((l) => l.name)], ['2026-12-20T23:59:00-03:00', ['Leitura', 'Prova final']]);
}

scenario('a card is edited and its labels attached, created and removed (1280)', (s) => editCard(s, 1280));
scenario('a card is edited and its labels attached, created and removed (390)', (s) => editCard(s, 390), { viewport: { width: 390, height: 844 } });

// The page's own chips, not the navigation's badges.
const chips = (s) => s.page.locator('section[aria-label="Tarefas"]');

async function writesOf(s, pattern) {
  return (await s.serviceRequests()).filter((r) => r.method === 'POST' && pattern.test(r.path)).map((r) => r.body);
}

// The whole page as the demo account: energy, a refused and a paid card, a move, completing from the
// editor, filters and search, a bulk move, and archiving the visible cards of Done under a filter.
async function wholePage(s, width) {
  await openBoard(s);
  await s.page.getByText('Energia 42/100', { exact: false }).waitFor();
  await shoot(s, `board-page-${width}.png`, { fullPage: true });

  const todo = column(s, 'To Do');
  await todo.getByRole('button', { name: /^Card/ }).click();
  await todo.getByPlaceholder('Título da tarefa…').fill('Maratona de revisão');
  await todo.getByRole('button', { name: '21', exact: true }).click();
  await todo.getByText('custo 89 / 42').waitFor();
  await shoot(s, `board-new-card-${width}.png`);
  await todo.getByRole('button', { name: 'Criar' }).click();
  const alert = s.page.getByRole('alertdialog');
  await alert.getByText('Energia insuficiente. Necessário: 89 · disponível: 42.', { exact: false }).waitFor();
  await alert.getByRole('button', { name: 'OK' }).click();
  assert.equal(await todo.getByPlaceholder('Título da tarefa…').inputValue(), 'Maratona de revisão');
  await todo.getByRole('button', { name: '2', exact: true }).click();
  await todo.getByRole('button', { name: 'Criar' }).click();
  await tile(s, 'Maratona de revisão').waitFor();
  await s.page.getByText('Energia 34/100', { exact: false }).waitFor();
  assert.deepEqual(await writesOf(s, /\/board\/cards$/), [
    { title: 'Maratona de revisão', difficulty: 21, list: 'To Do' },
    { title: 'Maratona de revisão', difficulty: 2, list: 'To Do' },
  ]);

  if (width >= 800) {
    await dragTo(s, 'Maratona de revisão', 'Doing');
    await s.page.mouse.up();
  } else {
    await handle(s, 'Maratona de revisão').click();
    await s.page.getByRole('button', { name: 'Mover para Doing' }).click();
  }
  await column(s, 'Doing').getByRole('article', { name: 'Maratona de revisão' }).waitFor();

  // A click right after a drop is swallowed on purpose, so click until the editor opens.
  const editor = s.page.getByRole('dialog', { name: 'Maratona de revisão' });
  await waitFor('the editor to open', async () => {
    if (!(await editor.isVisible())) await tile(s, 'Maratona de revisão').getByText('Maratona de revisão').click();
    return editor.isVisible();
  });
  await editor.getByRole('button', { name: 'Concluir' }).click();
  await editor.waitFor({ state: 'detached' });
  await column(s, 'Done').getByRole('article', { name: 'Maratona de revisão' }).waitFor();

  await chips(s).getByRole('button', { name: /^Estudo \d/ }).click();
  await s.page.getByRole('searchbox', { name: 'Buscar tarefa' }).fill('REVISAR');
  await waitFor('the filters to leave two cards', async () => (await s.page.getByRole('article').count()) === 2);
  assert.deepEqual(await s.page.getByRole('article').evaluateAll((tiles) => tiles.map((t) => t.getAttribute('data-board-card'))), ['c-1', 'c-13']);
  await s.page.getByRole('button', { name: 'Limpar busca' }).click();
  await chips(s).getByRole('button', { name: /^Todos \d/ }).click();

  await s.page.getByRole('button', { name: 'Ações em massa' }).click();
  await tile(s, 'Organizar anotações da semana').click();
  await tile(s, 'Marcar consulta no dentista').click();
  const bar = s.page.getByRole('toolbar', { name: 'Ações em massa' });
  await bar.getByText('2 tarefas').waitFor();
  await shoot(s, `board-bulk-${width}.png`);
  await bar.getByRole('button', { name: 'Doing', exact: true }).click();
  await bar.waitFor({ state: 'detached' });
  await column(s, 'Doing').getByRole('article', { name: 'Marcar consulta no dentista' }).waitFor();
  await s.page.getByRole('button', { name: 'Sair da seleção' }).click();

  await chips(s).getByRole('button', { name: /^Leitura \d/ }).click();
  await column(s, 'Done').getByRole('button', { name: 'arquivar todos' }).click();
  const ask = s.page.getByRole('alertdialog');
  await ask.getByText('Arquivar 1 tarefa(s) do Done?', { exact: false }).waitFor();
  await ask.getByRole('button', { name: 'Arquivar todos' }).click();
  await s.page.getByRole('status').getByText('1 tarefa(s) arquivados.').waitFor();
  await shoot(s, `board-after-${width}.png`, { fullPage: true });

  assert.deepEqual(await writesOf(s, /\/board\/cards\/bulk$/), [
    { card_ids: ['c-2', 'c-7'], move_to: 'Doing' },
    { card_ids: ['c-11'], archive: true },
  ]);
  const done = (await s.service.control('GET', 'state')).boards['u-demo'].columns.find((c) => c.name === 'Done');
  assert.deepEqual(done.cards.map((c) => c.title).sort(), ['Configurar ambiente de desenvolvimento', 'Maratona de revisão', 'Revisar flashcards de inglês']);
}

scenario('the whole board page as the demo account (1280)', (s) => wholePage(s, 1280));
scenario('the whole board page as the demo account (390)', (s) => wholePage(s, 390), { viewport: { width: 390, height: 844 } });
