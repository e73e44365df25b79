// The paper library of #/papers as the demo account: the demo papers and their details, a PDF
// upload (refused for a text file, then accepted and selected), an arXiv import, the failed
// lecture made again and a paper deleted after its confirmation. Screenshots at 1280 and 390
// pixels wide under test-output/screenshots/.
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { textPdf } from '../../../testing/fake-service/paper-pdf.mjs';
import { scenario, waitFor, OUTPUT_ROOT } from './harness.mjs';

const SHOTS = join(OUTPUT_ROOT, 'screenshots');

async function openPapers(s) {
  await s.service.reset({ demo: true });
  await s.startSignedInAs();
  await s.open('#/papers');
  await mkdir(SHOTS, { recursive: true });
  const library = s.page.getByRole('region', { name: 'Sua biblioteca' });
  await library.getByText('Sua biblioteca (3)').waitFor();
  await s.page.getByRole('heading', { level: 2, name: /Meia-vida da memória/ }).waitFor();
  return library;
}

async function smallFiles() {
  const dir = await mkdtemp(join(tmpdir(), 'quillmark-papers-e2e-'));
  const pdf = join(dir, 'cadernos-de-campo.pdf');
  await writeFile(
    pdf,
    textPdf([
      {
        blocks: [
          { id: 'p1-title', text: 'Cadernos de campo na sala de aula', bbox: [0.1, 0.08, 0.9, 0.12] },
          { id: 'p1-abs', text: 'Acompanhamos duas turmas durante um semestre e comparamos as anotações feitas à mão com as digitadas. As turmas que anotaram à mão lembraram mais dos conceitos depois de um mês.', bbox: [0.1, 0.2, 0.9, 0.32] },
          { id: 'p1-heading', text: '2 Método', bbox: [0.1, 0.36, 0.5, 0.38] },
          { id: 'p1-par', text: 'Cada estudante entregou o caderno ao fim de cada aula; contamos as ideias registradas e aplicamos um teste surpresa.', bbox: [0.1, 0.39, 0.9, 0.47] },
        ],
      },
    ]),
  );
  const text = join(dir, 'anotacoes.txt');
  await writeFile(text, 'isto não é um PDF');
  return { pdf, text };
}

const requestsTo = async (s, method, pattern) => (await s.serviceRequests()).filter((r) => r.method === method && pattern.test(r.path));

async function dismissAlert(page, expected) {
  const dialog = page.getByRole('alertdialog');
  await dialog.waitFor();
  assert.match(await dialog.textContent(), expected);
  await dialog.getByRole('button', { name: 'OK' }).click();
  await dialog.waitFor({ state: 'detached' });
}

scenario('the demo account browses, uploads, imports, regenerates and deletes papers', async (s) => {
  const page = s.page;
  const library = await openPapers(s);
  const paper = (name) => library.getByRole('button', { name });
  assert.equal(await paper(/Meia-vida/).getAttribute('aria-pressed'), 'true');
  await page.getByText(/Roteiro da Aula \(5 seções · 14 passos no PDF\)/).waitFor();
  await page.getByRole('button', { name: 'Dar Play na Aula (Voz + PDF)' }).waitFor();
  await page.getByRole('region', { name: 'Fundamentos e pré-requisitos do artigo' }).getByText('Regularização L2').waitFor();
  assert.ok((await page.locator('.katex').count()) > 0, 'no formula typeset');
  await page.screenshot({ path: join(SHOTS, 'papers-library-1280.png') });
  await page.screenshot({ path: join(SHOTS, 'papers-detail-1280.png'), fullPage: true });

  await paper(/Temperatura e diversidade/).click();
  await page.getByText('Revisado · +120 EXP').waitFor();
  assert.match(await paper(/Temperatura e diversidade/).textContent(), /3\/4/);

  // The failed lecture, made again.
  await paper(/Difusão de calor/).click();
  const notice = page.getByRole('status').filter({ hasText: 'A aula deste artigo não foi gerada' });
  await notice.getByText(/Motivo: A narração excedeu o tempo limite/).waitFor();
  assert.match(await paper(/Difusão de calor/).textContent(), /Sem aula/);
  assert.equal(await page.getByRole('button', { name: 'Dar Play na Aula (Voz + PDF)' }).count(), 0);
  assert.equal((await page.getByTestId('open-paper-session-btn').textContent()).trim(), 'Ler o PDF');
  await page.screenshot({ path: join(SHOTS, 'papers-failed-1280.png') });
  await notice.getByRole('button', { name: 'Gerar a aula de novo' }).click();
  await page.getByRole('button', { name: 'Gerando a aula, leva de 1 a 3 minutos...' }).waitFor();
  await page.getByText(/Roteiro da Aula \(4 seções/).waitFor();
  await notice.waitFor({ state: 'detached' });
  await waitFor('the chip of the regenerated paper', async () => /Nv\. 7/.test(await paper(/Difusão de calor/).textContent()));
  assert.equal(await paper(/Difusão de calor/).getAttribute('aria-pressed'), 'true');

  // Uploads: a text file is refused with the service's message, a PDF is added and selected.
  const files = await smallFiles();
  const input = page.getByTestId('paper-pdf-input');
  await input.setInputFiles(files.text);
  await dismissAlert(page, /anotacoes\.txt" não é um PDF válido/);
  await library.getByText('Sua biblioteca (3)').waitFor();
  await page.getByLabel('Profundidade inicial:').selectOption('3');
  await input.setInputFiles(files.pdf);
  await page.getByRole('button', { name: 'Processando PDF e preparando aula em áudio...' }).waitFor();
  await page.screenshot({ path: join(SHOTS, 'papers-uploading-1280.png') });
  await page.getByRole('heading', { level: 2, name: 'Cadernos de campo na sala de aula' }).waitFor();
  await library.getByText('Sua biblioteca (4)').waitFor();
  assert.equal(await paper(/Cadernos de campo/).getAttribute('aria-pressed'), 'true');
  const [sent] = await requestsTo(s, 'POST', /\/paper-reviews\/upload$/).then((r) => r.slice(-1));
  assert.equal(sent.body.multipart.level, '3');
  assert.equal(sent.body.multipart.file.filename, 'cadernos-de-campo.pdf');
  assert.equal(await input.inputValue(), '');

  // arXiv: a text that is no id keeps the field; the id imports and is selected.
  const field = page.getByLabel('Ou importe direto pelo ID / link do arXiv:');
  await field.fill('meu artigo favorito');
  await page.getByRole('button', { name: 'Importar' }).click();
  await dismissAlert(page, /Não reconheci um ID do arXiv/);
  assert.equal(await field.inputValue(), 'meu artigo favorito');
  await field.fill('1706.03762');
  await page.getByRole('button', { name: 'Importar' }).click();
  await page.getByRole('heading', { level: 2, name: 'Attention Is All You Need' }).waitFor();
  await page.getByText('arXiv · 1706.03762').waitFor();
  assert.equal(await field.inputValue(), '');
  await library.getByText('Sua biblioteca (5)').waitFor();

  // Deleting asks first; cancelling keeps the paper.
  await page.getByRole('button', { name: 'Remover artigo' }).click();
  const confirm = page.getByRole('alertdialog');
  await confirm.getByText('Deseja remover este artigo e suas anotações do Paper Review?').waitFor();
  await page.screenshot({ path: join(SHOTS, 'papers-delete-1280.png') });
  await confirm.getByRole('button', { name: 'Cancelar' }).click();
  await library.getByText('Sua biblioteca (5)').waitFor();
  await page.getByRole('button', { name: 'Remover artigo' }).click();
  await confirm.getByRole('button', { name: 'Remover' }).click();
  await library.getByText('Sua biblioteca (4)').waitFor();
  await page.getByRole('heading', { level: 2, name: 'Cadernos de campo na sala de aula' }).waitFor();
  assert.equal((await requestsTo(s, 'DELETE', /\/paper-reviews\//)).length, 1);
  assert.deepEqual(s.host.violations, []);
});

scenario('a paper chosen while another regenerates stays open; the regenerated one brings its quiz', async (s) => {
  const page = s.page;
  const library = await openPapers(s);
  await s.service.seed({ paper_delays: { regenerate: 1500 }, merge: true });
  const paper = (name) => library.getByRole('button', { name });
  await paper(/Difusão de calor/).click();
  await page.getByRole('button', { name: 'Gerar a aula de novo' }).first().click();
  await page.getByRole('button', { name: 'Gerando a aula, leva de 1 a 3 minutos...' }).waitFor();
  await paper(/Meia-vida/).click();
  await page.getByRole('heading', { level: 2, name: /Meia-vida da memória/ }).waitFor();
  await waitFor('the regenerated paper in the list', async () => /Nv\. 7/.test(await paper(/Difusão de calor/).textContent()), 10_000);
  assert.equal(await page.getByText('Carregando estrutura do artigo...').count(), 0);
  assert.equal(await page.getByRole('heading', { level: 2, name: /Meia-vida da memória/ }).count(), 1);
  assert.equal(await paper(/Meia-vida/).getAttribute('aria-pressed'), 'true');

  await paper(/Difusão de calor/).click();
  await page.getByText(/Roteiro da Aula \(4 seções/).waitFor();
  await page.getByTestId('open-paper-session-btn').click();
  await page.getByRole('tab', { name: /03/ }).click();
  await page.getByTestId('submit-paper-quiz-btn').waitFor();
  assert.equal(await page.locator('fieldset').count(), 4);
});

scenario(
  'on a narrow window the library and the detail stack and fit the width',
  async (s) => {
    const page = s.page;
    const library = await openPapers(s);
    const overflow = () => page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    assert.ok((await overflow()) <= 0, 'the papers page is wider than the window');
    await page.screenshot({ path: join(SHOTS, 'papers-library-390.png') });
    await page.getByRole('heading', { level: 2, name: /Meia-vida/ }).scrollIntoViewIfNeeded();
    await page.screenshot({ path: join(SHOTS, 'papers-detail-390.png'), fullPage: true });
    await library.getByRole('button', { name: /Difusão de calor/ }).click();
    await page.getByText(/Motivo:/).waitFor();
    const title = page.getByRole('heading', { level: 2, name: /Difusão de calor/ });
    await waitFor('the picked paper scrolled into view', async () =>
      title.evaluate((el) => {
        const { top } = el.getBoundingClientRect();
        return top >= 0 && top < window.innerHeight / 2;
      }),
    );
    assert.ok((await overflow()) <= 0, 'the failed paper is wider than the window');
    await page.getByText(/Motivo:/).scrollIntoViewIfNeeded();
    await page.screenshot({ path: join(SHOTS, 'papers-failed-390.png') });

    // A detail that cannot be loaded shows its error with a retry, never the paper before it.
    await s.service.seed({ paper_failures: { get: 503 }, merge: true });
    await library.getByRole('button', { name: /Temperatura e diversidade/ }).click();
    await dismissAlert(page, /indisponível/);
    await page.getByText('Falha ao abrir os detalhes do artigo.').waitFor();
    assert.equal(await page.getByRole('heading', { level: 2, name: /Difusão de calor/ }).count(), 0);
    assert.ok((await overflow()) <= 0, 'the detail error is wider than the window');
    await page.screenshot({ path: join(SHOTS, 'papers-detail-error-390.png') });
    await s.service.seed({ paper_failures: { get: null }, merge: true });
    await page.getByRole('button', { name: 'Tentar novamente' }).click();
    await page.getByRole('heading', { level: 2, name: /Temperatura e diversidade/ }).waitFor();
  },
  { viewport: { width: 390, height: 844 } },
);
