// The day's lesson of the demo account, from reading to a disputed result, in Chromium against the
// stand-in service: read, zoom, ask about a selected passage, answer with a hint, submit, dispute a
// key, reopen the lesson from the history and open the tree. Its widget runs apart from the page.
// Screenshots of each stage at 1280 and 390 pixels wide under test-output/screenshots/.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { scenario, waitFor, OUTPUT_ROOT } from './harness.mjs';

const SHOTS = join(OUTPUT_ROOT, 'screenshots');
// The demo's pending lesson "Regra da cadeia e funções compostas" has the keys B, B, B, C: the
// second answer is wrong.
const CHOICES = [1, 0, 1, 2];

async function openLesson(s) {
  await s.service.reset({ demo: true });
  await s.startSignedInAs();
  await s.open('#/study');
  await mkdir(SHOTS, { recursive: true });
  await s.page.getByRole('button', { name: /Começar lição/ }).click();
  const overlay = s.page.getByRole('dialog', { name: 'Lição: Cálculo I' });
  await overlay.getByRole('heading', { level: 1, name: 'Regra da cadeia e funções compostas' }).waitFor();
  return overlay;
}

const requestsTo = async (s, method, pattern) => (await s.serviceRequests()).filter((r) => r.method === method && pattern.test(r.path));
const overflow = (page) => page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);

// Selects the start of the article's first long run of prose as a pointer would leave it.
const selectPassage = (page) =>
  page.evaluate(() => {
    const article = document.querySelector('[role="dialog"] article');
    const walker = document.createTreeWalker(article, NodeFilter.SHOW_TEXT);
    let text = walker.nextNode();
    while (text && (text.textContent.trim().length < 40 || text.parentElement.closest('h1, .katex, button'))) text = walker.nextNode();
    text.parentElement.scrollIntoView({ block: 'center' });
    const range = document.createRange();
    range.setStart(text, 0);
    range.setEnd(text, 30);
    document.getSelection().removeAllRanges();
    document.getSelection().addRange(range);
    return range.toString();
  });

async function choose(overlay, index) {
  const option = overlay.getByRole('radio').nth(CHOICES[index]);
  await option.click();
  assert.equal(await option.getAttribute('aria-checked'), 'true');
}

async function closeAlert(page, text) {
  const alert = page.getByRole('alertdialog');
  await alert.waitFor();
  assert.equal((await alert.innerText()).includes(text), true, await alert.innerText());
  await alert.getByRole('button', { name: 'OK' }).click();
  await alert.waitFor({ state: 'detached' });
}

for (const width of [1280, 390]) {
  scenario(
    `at ${width} px the demo account reads, answers, disputes and reopens the day's lesson`,
    async (s) => {
      const page = s.page;
      const overlay = await openLesson(s);
      const article = overlay.getByRole('article');
      assert.ok((await overflow(page)) <= 0, 'the reading stage is wider than the window');
      await page.screenshot({ path: join(SHOTS, `lesson-read-${width}.png`) });

      // Zoom: 1.15 → 1.25, stored.
      assert.equal(await article.evaluate((el) => el.style.fontSize), '18.4px');
      await overlay.getByTitle('Aumentar o texto').click();
      assert.equal(await article.evaluate((el) => el.style.fontSize), '20px');
      const prefs = JSON.parse((await s.webStorage()).find(([, key]) => key === 'estudo-leitura')[2]);
      assert.deepEqual(prefs, { zoom: 1.25, serif: true, sepia: false });

      // The widget's frame reaches neither the bridge, the network nor the page.
      const widget = page.frameLocator('iframe[title="Derivada de sen(kx)"]');
      const note = widget.locator('#isolamento');
      await page.locator('iframe[title="Derivada de sen(kx)"]').scrollIntoViewIfNeeded();
      await waitFor('the widget to report', async () => (await note.getAttribute('data-invoke')) !== null, { timeoutMs: 10_000 });
      assert.deepEqual(
        await note.evaluate((el) => ({ ...el.dataset })),
        { invoke: 'sem resposta', fetch: 'bloqueada', parent: 'inacessível' },
      );
      assert.deepEqual(s.nativeCalls('read_session').filter((c) => c.frame !== undefined && c.frame !== 'top'), []);

      // A selected passage goes to the tutor.
      const passage = await selectPassage(page);
      await page.getByRole('button', { name: /Tirar dúvida/ }).click();
      const tutor = page.getByRole('dialog', { name: 'Dúvida para o Assistente' });
      await tutor.waitFor();
      assert.ok((await tutor.innerText()).includes(passage.trim().slice(0, 20)));
      await tutor.getByRole('button', { name: 'Fechar' }).click();
      await tutor.waitFor({ state: 'detached' });

      // Answers, one with a hint.
      await overlay.getByRole('button', { name: 'Ir para as 4 questões' }).click();
      await overlay.getByText('QUESTÃO 1 DE 4').waitFor();
      await overlay.getByRole('button', { name: /Pedir dica ao Assistente/ }).click();
      const hint = page.getByRole('dialog', { name: 'Dica do Assistente' });
      await hint.waitFor();
      assert.ok((await hint.innerText()).includes('Cálculo I · questão 1 de 4'));
      await hint.getByRole('button', { name: 'Fechar' }).click();
      await hint.waitFor({ state: 'detached' });
      for (let index = 0; index < 4; index += 1) {
        await choose(overlay, index);
        if (index < 3) await overlay.getByRole('button', { name: /Próxima/ }).click();
      }
      await overlay.getByText(/rascunho salvo · 4\/4/).waitFor();
      const drafts = JSON.parse((await s.webStorage()).find(([, key]) => key === 'study_quiz_rascunho_v1')[2]);
      assert.deepEqual(Object.keys(drafts), ['les-calc-31']);
      assert.ok((await overflow(page)) <= 0, 'the answering stage is wider than the window');
      await page.screenshot({ path: join(SHOTS, `lesson-answer-${width}.png`) });

      await overlay.getByRole('button', { name: 'Corrigir respostas' }).click();
      await overlay.getByText('[ NÍVEL MANTIDO ]').waitFor();
      const [sent] = await requestsTo(s, 'POST', /\/study\/lessons\/les-calc-31\/answer$/);
      assert.deepEqual(sent.body.answers, CHOICES);
      assert.ok(Number.isInteger(sent.body.study_seconds) && sent.body.study_seconds >= 0 && sent.body.study_seconds < 600);
      const stored = await s.webStorage();
      assert.equal(stored.find(([, key]) => key === 'study_active_seconds_v1:les-calc-31'), undefined);
      assert.deepEqual(JSON.parse(stored.find(([, key]) => key === 'study_quiz_rascunho_v1')[2]), {});
      await overlay.getByLabel('Placar 3 de 4').waitFor();
      await overlay.getByText('O QUE QUILLMARK APRENDEU SOBRE VOCÊ').waitFor();
      await overlay.getByText('Card do dia concluído no Trello').waitFor();
      assert.ok((await overflow(page)) <= 0, 'the result stage is wider than the window');
      await page.screenshot({ path: join(SHOTS, `lesson-result-${width}.png`) });

      // The second question's key is disputed: 3 of 3 raises the level.
      await overlay.getByRole('button', { name: /o gabarito está errado/ }).click();
      const reason = overlay.getByPlaceholder('Por que o gabarito está errado? (opcional)');
      await reason.fill('A opção A esquece o fator 2, mas o enunciado pede dy/du.');
      await overlay.getByRole('button', { name: 'Anular questão' }).click();
      await closeAlert(page, 'Questão anulada. Placar refeito: 3/3: nível 8/10. +5 pontos de acerto.');
      await overlay.getByText(/questão anulada: fora da conta/).waitFor();
      assert.equal(await overlay.getByRole('button', { name: /o gabarito está errado/ }).count(), 0);
      const [disputed] = await requestsTo(s, 'POST', /\/dispute$/);
      assert.deepEqual(disputed.body, { index: 1, reason: 'A opção A esquece o fator 2, mas o enunciado pede dy/du.' });
      await page.screenshot({ path: join(SHOTS, `lesson-disputed-${width}.png`) });

      // Back to the page, then the lesson again from the history.
      await overlay.getByRole('button', { name: 'Voltar para Hoje' }).click();
      await overlay.waitFor({ state: 'detached' });
      await page.getByRole('button', { name: /Regra da cadeia e funções compostas/ }).first().click();
      const again = page.getByRole('dialog', { name: 'Lição: Cálculo I' });
      await again.getByLabel('Placar 3 de 3').waitFor();
      await again.getByRole('button', { name: 'Gerar próxima agora' }).waitFor();
      const stages = again.getByRole('navigation', { name: 'Etapas da lição' });
      assert.equal(await stages.getByRole('button', { name: /Responder/ }).isDisabled(), true);
      await page.screenshot({ path: join(SHOTS, `lesson-reopened-${width}.png`) });
      await stages.getByRole('button', { name: /Árvore/ }).click();
      await again.locator('svg').first().waitFor();
      await page.screenshot({ path: join(SHOTS, `lesson-tree-${width}.png`) });
      await page.keyboard.press('Escape');
      await again.waitFor({ state: 'detached' });
      // The only policy violations are the widget's own blocked request, inside its frame.
      assert.deepEqual(s.host.violations.filter((v) => !/^connect-src blocked .* at about:/.test(v)), []);
    },
    { viewport: { width, height: width < 600 ? 844 : 860 } },
  );
}

// After an answer the page never offers that lesson again, and a dispute that raised the level
// reads the same in the banner's kicker and its level line.
scenario(
  'the answered demo lesson leaves the card, and a dispute that raised the level says so in the banner',
  async (s) => {
    const page = s.page;
    const overlay = await openLesson(s);
    await overlay.getByRole('button', { name: 'Ir para as 4 questões' }).click();
    for (let index = 0; index < 4; index += 1) {
      await choose(overlay, index);
      if (index < 3) await overlay.getByRole('button', { name: /Próxima/ }).click();
    }
    await overlay.getByRole('button', { name: 'Corrigir respostas' }).click();
    await overlay.getByText('[ NÍVEL MANTIDO ]').waitFor();
    await overlay.getByText('Nível 7/10: Avançado. 80% sobe o nível.').waitFor();

    // The second key is disputed: 3 of 3 raises the level from 7 to 8.
    await overlay.getByRole('button', { name: /o gabarito está errado/ }).click();
    await overlay.getByRole('button', { name: 'Anular questão' }).click();
    await closeAlert(page, 'Questão anulada. Placar refeito: 3/3: nível 8/10. +5 pontos de acerto.');
    await overlay.getByText('[ NÍVEL ACIMA ]').waitFor();
    await overlay.getByText('Nível 7 → 8/10: Proficiente. A próxima lição será mais dura.').waitFor();
    assert.equal(await overlay.getByText('[ NÍVEL MANTIDO ]').count(), 0);
    await page.screenshot({ path: join(SHOTS, 'lesson-dispute-raised-1280.png') });

    // Reading the lesson again from the header leads to its correction, not to the questions.
    const stages = overlay.getByRole('navigation', { name: 'Etapas da lição' });
    await stages.getByRole('button', { name: /Ler/ }).click();
    await overlay.getByRole('button', { name: 'Ver a correção' }).waitFor();

    // Back on the page the lesson is no longer offered: no lesson waits on the track.
    await stages.getByRole('button', { name: /Resultado/ }).click();
    await overlay.getByRole('button', { name: 'Voltar para Hoje' }).click();
    await overlay.waitFor({ state: 'detached' });
    await page.getByText('Nenhuma lição pendente').waitFor();
    assert.equal(await page.getByRole('button', { name: /Começar lição/ }).count(), 0);
    const answers = await requestsTo(s, 'POST', /\/study\/lessons\/les-calc-31\/answer$/);
    assert.equal(answers.length, 1);
    await page.screenshot({ path: join(SHOTS, 'lesson-answered-card-1280.png') });

    // The history reopens it with the raised level.
    await page.getByRole('button', { name: /Regra da cadeia e funções compostas/ }).first().click();
    const again = page.getByRole('dialog', { name: 'Lição: Cálculo I' });
    await again.getByText('[ NÍVEL ACIMA ]').waitFor();
    await again.getByLabel('Placar 3 de 3').waitFor();
  },
  { viewport: { width: 1280, height: 860 } },
);
