// The Today page's "Automações" and "Metas" tabs in Chromium, as the demo account: an automation
// sent on a mission, the returned ones collected, a recurring quest created from a suggestion and
// paused; and both tabs photographed at a desktop and a phone width.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { scenario, OUTPUT_ROOT } from './harness.mjs';

const SHOTS = join(OUTPUT_ROOT, 'screenshots');

async function openToday(s) {
  await s.service.reset({ demo: true });
  await s.startSignedInAs();
  await s.page.getByRole('tab', { name: /Automações/ }).waitFor();
}

// The window as the user sees it, scrolled so that the tab bar sits at the top.
async function shoot(s, name) {
  await mkdir(SHOTS, { recursive: true });
  await s.page.evaluate(() => document.fonts.ready);
  await s.page.getByRole('tablist', { name: 'Seções do dia' }).evaluate((el) => el.scrollIntoView({ block: 'start' }));
  await s.page.screenshot({ path: join(SHOTS, `${name}.png`) });
}

const requestsTo = async (s, pattern) =>
  (await s.serviceRequests()).filter((r) => pattern.test(r.path)).map((r) => [r.method, r.path.replace(/^\/api\/v1/, ''), r.body]);

scenario('an automation goes on a mission, the returned ones are collected, a recurring quest is created and paused', async (s) => {
  await openToday(s);
  const page = s.page;
  await page.getByRole('tab', { name: /Automações/ }).click();
  await page.getByText('SUAS AUTOMAÇÕES · 5').waitFor();
  await shoot(s, 'today-automations-1280');

  const card = page.getByRole('group', { name: 'Organizador de Anotações', exact: true });
  await card.getByRole('button', { name: 'Enviar' }).click();
  const chooser = page.getByRole('dialog', { name: 'Organizador de Anotações' });
  await chooser.getByText('[ ENVIAR EM MISSÃO ]').waitFor();
  await chooser.getByRole('button', { name: /Coleta/ }).click();
  await page.getByText('Organizador de Anotações → coleta (4h).').waitFor();
  await card.getByText('Em missão').waitFor();
  assert.deepEqual(await requestsTo(s, /\/missions\/.*deploy/), [
    ['POST', '/game/missions/sh-2/deploy', { mission_type: 'RESOURCE_GATHER', difficulty: 2, duration_hours: 4, rewards: {} }],
  ]);

  await page.getByRole('button', { name: 'Coletar (2)' }).click();
  const collect = page.getByRole('dialog', { name: '2 missões aguardam coleta' });
  await collect.getByText('Treinamento · 3h · Dif 2').waitFor();
  await collect.getByRole('button', { name: 'Coletar Recompensas' }).click();
  const result = page.getByRole('dialog', { name: 'As automações retornaram.' });
  await result.getByText(/Recompensas distribuídas\.$/).waitFor();
  await result.getByText('Treinador de Flashcards retornou de treinamento').waitFor();
  await result.getByText('+30 XP').waitFor();
  await result.getByText('Guardião dos Prazos', { exact: false }).first().waitFor();
  await result.getByRole('button', { name: 'Fechar' }).click();
  // The reload took both back: nothing is left to collect, and no level fell.
  await page.getByText('SUAS AUTOMAÇÕES · 5').waitFor();
  assert.equal(await page.getByRole('button', { name: /^Coletar \(/ }).count(), 0);
  await page.getByRole('group', { name: 'Guardião dos Prazos', exact: true }).getByText(/^Lv\.5 · /).waitFor();

  await page.getByRole('tab', { name: /Metas/ }).click();
  await page.getByText(/pontos em jogo$/).waitFor();
  await page.getByText('Entregar o relatório de estágio').waitFor();
  await shoot(s, 'today-quests-1280');

  await page.getByRole('tab', { name: /Recorrentes/ }).click();
  await page.getByRole('button', { name: 'Nova' }).click();
  await page.getByLabel('Objetivo').fill('Estudar Python diariamente');
  await page.getByRole('button', { name: 'Gerar' }).click();
  await page.getByText('SUGESTÕES (3)').waitFor();
  const suggestion = page.getByRole('article', { name: 'Estudar Python: 30 minutos por dia' });
  await suggestion.getByRole('button', { name: 'Aprovar e criar' }).click();
  await page.getByText('SUGESTÕES (2)').waitFor();
  const created = page.getByRole('article', { name: 'Estudar Python: 30 minutos por dia' });
  await created.getByText('ATIVO').waitFor();
  await shoot(s, 'today-recurring-1280');
  await created.getByRole('button', { name: 'Pausar' }).click();
  await created.waitFor({ state: 'detached' });
  await page.getByRole('button', { name: 'PAUSADO' }).click();
  await page.getByRole('article', { name: 'Estudar Python: 30 minutos por dia' }).getByText('PAUSADO').waitFor();

  const road = (await requestsTo(s, /\/recurring\//)).filter(([method]) => method !== 'GET');
  assert.deepEqual(road.map(([method, path]) => `${method} ${path.replace(/rq-[\w-]+$/, 'rq-new')}`), [
    'POST /recurring/suggest',
    'POST /recurring/u-demo/create',
    'PUT /game/recurring/u-demo/rq-new',
  ]);
  assert.equal(road[1][2].title, 'Estudar Python: 30 minutos por dia');
  assert.deepEqual(road.find(([method]) => method === 'PUT')[2], { status: 'PAUSED' });
});

scenario('a mission that comes due while the page is open shows as ready at the next refresh', async (s) => {
  await s.service.reset({ demo: true });
  const { game } = await s.service.control('GET', 'state');
  // One automation away, back a minute from now at a fixed time, as a service stores it.
  game.missions['u-demo'] = [
    { id: 'mi-soon', shadow_id: 'sh-2', status: 'RUNNING', completes_at: new Date(Date.now() + 60_000).toISOString(), mission_type: 'RECON', difficulty: 1, duration_hours: 2 },
  ];
  await s.service.seed({ game });
  const page = s.page;
  await page.clock.install();
  await s.startSignedInAs();
  await page.getByRole('tab', { name: /Automações/ }).click();
  const card = page.getByRole('group', { name: 'Organizador de Anotações', exact: true });
  await card.getByText('Em missão').waitFor();
  assert.equal(await page.getByRole('button', { name: /^Coletar \(/ }).count(), 0);

  // A failed send shows inside the chooser, which Escape closes.
  await page.route(/\/game\/missions\/sh-4\/deploy$/, (route) =>
    route.fulfill({ status: 503, contentType: 'application/json', body: JSON.stringify({ detail: 'Serviço de missões indisponível.' }) }),
  );
  await page.getByRole('group', { name: 'Leitor de Artigos', exact: true }).getByRole('button', { name: 'Enviar' }).click();
  const chooser = page.getByRole('dialog', { name: 'Leitor de Artigos' });
  await chooser.getByRole('button', { name: /Reconhecimento/ }).click();
  await chooser.getByRole('alert').getByText('Falha ao enviar: Serviço de missões indisponível.').waitFor();
  await shoot(s, 'today-chooser-failure-1280');
  await page.keyboard.press('Escape');
  await chooser.waitFor({ state: 'detached' });

  // Past its time, the page's own 30-second refresh draws it as ready without a touch.
  await page.clock.fastForward('01:05');
  await card.getByRole('button', { name: 'Recolher' }).waitFor();
  await card.getByText('Pronta').waitFor();
  await card.getByText('Reconhecimento concluída · aguardando coleta').waitFor();
  await page.getByRole('button', { name: 'Coletar (1)' }).waitFor();
});

scenario('both tabs at a phone width', async (s) => {
  await openToday(s);
  const page = s.page;
  await page.getByRole('tab', { name: /Automações/ }).click();
  await page.getByText('SUAS AUTOMAÇÕES · 5').waitFor();
  await shoot(s, 'today-automations-390');
  await page.getByRole('button', { name: 'Ações em massa' }).click();
  await page.getByRole('button', { name: /^Todas ociosas/ }).click();
  await page.getByRole('button', { name: /^Missão \(\d\)$/ }).click();
  await page.getByText('[ MISSÃO EM MASSA ]').waitFor();
  await shoot(s, 'today-bulk-chooser-390');
  await page.keyboard.press('Escape');

  await page.getByRole('tab', { name: /Metas/ }).click();
  await page.getByText(/pontos em jogo$/).waitFor();
  await shoot(s, 'today-quests-390');
  await page.getByRole('tab', { name: /Recorrentes/ }).click();
  await page.getByText('METAS RECORRENTES').waitFor();
  await shoot(s, 'today-recurring-390');
}, { viewport: { width: 390, height: 844 } });
