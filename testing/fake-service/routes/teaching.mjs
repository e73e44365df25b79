// The tutor: questions about a passage, a question or a concept become teaching jobs that run over
// a few polls, per user in state.teaching[user_id] (the demo account's in fixtures/demo/teaching.json):
//
//   state.teaching[uid] = {
//     jobs:          [TeachingJob]        newest last; each also keeps track_id, lesson_id, format, polls
//     conversations: {id: [message]}      {id, role "user" | "assistant", content}
//     keys:          {idempotency_key: job id}
//     feedback:      [{job_id, resolved}]
//   }
//
//   POST /teaching/ask                          {track_id, lesson_id, conversation_id, excerpt, question,
//                                                hint, format, idempotency_key, question_index?, review_only?}
//                                               → the job, QUEUED; the same key answers the same job
//   GET  /teaching/jobs/:job                    each read moves the job on: RUNNING with a partial
//                                               answer, then READY with the result of its format
//   POST /teaching/jobs/:job/feedback           {resolved}
//   GET  /teaching/jobs/:job/media/:name        bytes of a file the result lists (WAV made with
//                                               espeak-ng pt-BR, GIF and PNG with ImageMagick, WebVTT)
//   GET  /teaching/conversations/:id            {messages}
//   GET  /teaching/materials?track_id=&page=    {results (READY jobs, newest first), has_more}
//   POST /study/doubts/by-id/:doubt/review-item {item_id}
//
// Seeds: `teaching_review_status` ("invalid", "changed" or "unavailable", default "changed") is the
// status of a question check; `teaching_failures` {ask|jobs|media|feedback|conversations|materials|
// review: status} makes a family fail; `teaching_polls` (default 2) is how many reads a job runs.
//
// Other routes start jobs of their own kind on the same reads (startKindJob, or pushing to the job
// list), moved on by the step they register with stepJobsOfKind; such a job never shows among the
// materials.
import { execFile } from 'node:child_process';
import { randomUUID } from 'node:crypto';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { injectedFailure, rawResponse, validationError } from '../helpers.mjs';
import { resolveTimes } from '../times.mjs';
import { studyOf } from './study.mjs';

export const MATERIALS_PAGE_SIZE = 5;
export const TEACHING_FORMATS = ['text', 'mindmap', 'interactive', 'audio', 'gif', 'video'];
const UNAVAILABLE = 'O professor está indisponível no momento.';
const JOB_NOT_FOUND = { detail: 'Explicação não encontrada.' };

const sameId = (a, b) => a !== undefined && a !== null && String(a) === String(b);
const text = (value) => (typeof value === 'string' ? value.trim() : '');

export function teachingOf(state, userId) {
  state.teaching ??= {};
  const mine = (state.teaching[userId] ??= {});
  mine.jobs ??= [];
  mine.conversations ??= {};
  mine.keys ??= {};
  mine.feedback ??= [];
  return mine;
}

/** The format a request gets: the one asked for, else one fitting the question. */
export function chooseFormat(body) {
  if (body.hint === true) return 'text';
  if (TEACHING_FORMATS.includes(body.format)) return body.format;
  const question = text(body.question).toLowerCase();
  if (question.includes('mapa')) return 'mindmap';
  if (question.includes('exemplo')) return 'interactive';
  if (question.includes('ouvir') || question.includes('áudio')) return 'audio';
  return 'text';
}

const NARRATION = 'A derivada mede a taxa de variação instantânea. Pense na inclinação da reta tangente ao gráfico.';

function answerFor(job) {
  const subject = job.payload.excerpt ? `o trecho "${job.payload.excerpt}"` : 'a sua pergunta';
  if (job.hint) return 'Uma pista: olhe para o expoente de $x$ e pense no que acontece com ele ao derivar. Qual regra transforma $x^n$?';
  return [
    `Vamos por partes sobre ${subject}.`,
    '',
    'A derivada mede a **taxa de variação instantânea**: é o limite $\\lim_{h \\to 0} \\frac{f(x+h) - f(x)}{h}$.',
    '',
    'Por exemplo, para $f(x) = x^2$ a inclinação em $x = 3$ vale $2 \\cdot 3 = 6$.',
  ].join('\n');
}

function resultFor(job, state) {
  const result = { answer: answerFor(job), format: job.format, nodes: [], figures: [], files: [] };
  if (job.format === 'mindmap') {
    result.nodes = [
      { id: 'n1', label: 'Derivada', detail: 'A taxa de variação instantânea de uma função.' },
      { id: 'n2', label: 'Limite', detail: 'A derivada nasce do limite do quociente de Newton.', parent: 'n1' },
      { id: 'n3', label: 'Reta tangente', detail: 'A derivada é a inclinação da tangente.', parent: 'n1' },
      { id: 'n4', label: 'Quociente de Newton', detail: 'A razão entre a variação de f e a de x.', parent: 'n2' },
      { id: 'n5', label: 'Regra da potência para polinômios', detail: 'Desce o expoente e subtrai um.', parent: 'n3' },
    ];
  }
  if (job.format === 'interactive') {
    result.figures = [
      { kind: 'funcao', caption: 'f(x) = x² e a tangente em x = 1', funcoes: [{ nome: 'quadratica', a: 1, rotulo: 'f(x) = x²' }], dominio: [-3, 3] },
    ];
  }
  if (job.format === 'audio') result.files = [{ name: 'explicacao.wav', kind: 'audio' }];
  if (job.format === 'gif') result.files = [{ name: 'animacao.gif', kind: 'gif' }, { name: 'quadro.png', kind: 'poster' }];
  // No video encoder is at hand: a video answer brings its captions, poster and narration.
  if (job.format === 'video') {
    result.files = [{ name: 'legendas.vtt', kind: 'captions' }, { name: 'quadro.png', kind: 'poster' }, { name: 'explicacao.wav', kind: 'audio' }];
  }
  const grounded = job.lesson_id !== null && job.lesson_id !== undefined;
  result.grounding = grounded
    ? { grounded: true, sources_used: [{ id: 'src-stewart', title: 'Cálculo, volume 1 (Stewart), capítulo 2' }, { id: 'src-notas' }] }
    : { grounded: false, sources_used: [] };
  if (job.review_only) {
    const status = ['invalid', 'changed', 'unavailable'].includes(state.teaching_review_status) ? state.teaching_review_status : 'changed';
    const messages = {
      invalid: 'A questão tinha um erro e foi anulada. Sua pontuação não é afetada.',
      changed: 'A questão foi corrigida: confira o novo enunciado.',
      unavailable: 'Não foi possível verificar esta questão agora.',
    };
    const lesson = studyOf(state, job.user_id).lessons.find((l) => sameId(l.id, job.lesson_id)) ?? null;
    reviseQuestion(lesson, job.question_index, status);
    result.question_review = { status, message: messages[status], lesson, question_index: job.question_index };
    result.answer = messages[status];
  }
  return result;
}

// The reviewed question in the stored lesson: an invalid one is annulled, a changed one gets a
// corrected statement, so the lesson the review carries is the corrected one.
function reviseQuestion(lesson, index, status) {
  const question = Number.isInteger(index) ? lesson?.questions?.[index] : undefined;
  if (!question) return;
  if (status === 'invalid') question.disputed = true;
  if (status === 'changed' && !question.prompt.endsWith(CORRECTED_MARK)) question.prompt = `${question.prompt}${CORRECTED_MARK}`;
}

const CORRECTED_MARK = ' (enunciado corrigido após revisão)';

// The job as the page sees it, without the stand-in's own bookkeeping.
function publicJob(job) {
  const { id, kind, status, conversation_id, created_at, payload, result, error } = job;
  return resolveTimes({ id, ...(kind ? { kind } : {}), status, conversation_id, created_at, payload, ...(result ? { result } : {}), ...(error ? { error } : {}) });
}

/** Starts a QUEUED job of `kind` for the user; the kind's step (stepJobsOfKind) moves it on. */
export function startKindJob(state, userId, kind, payload) {
  const job = { id: `tj-${randomUUID().slice(0, 8)}`, kind, status: 'QUEUED', created_at: new Date().toISOString(), payload, user_id: userId, polls: 0 };
  teachingOf(state, userId).jobs.push(job);
  return publicJob(job);
}

// Jobs that another route starts carry a `kind` of their own and move on by that route's step;
// they share the job list and the polling route.
const kindSteps = new Map();
export function stepJobsOfKind(kind, step) {
  kindSteps.set(kind, step);
}

function advance(job, state) {
  if (kindSteps.has(job.kind)) return kindSteps.get(job.kind)(job, state);
  if (job.status === 'READY' || job.status === 'ERROR' || job.status === 'CANCELLED') return;
  job.polls += 1;
  const needed = Number.isInteger(state.teaching_polls) ? state.teaching_polls : 2;
  if (job.polls < needed) {
    job.status = 'RUNNING';
    job.result = { partial_answer: answerFor(job).split('\n')[0], format: job.format };
    return;
  }
  job.status = 'READY';
  job.result = resultFor(job, state);
  const mine = teachingOf(state, job.user_id);
  (mine.conversations[job.conversation_id] ??= []).push(
    { id: `msg-${randomUUID().slice(0, 8)}`, role: 'user', content: job.payload.question || job.payload.excerpt || 'Explique o trecho.' },
    { id: `msg-${randomUUID().slice(0, 8)}`, role: 'assistant', content: job.result.answer },
  );
  if (!job.review_only) {
    const doubt = {
      id: `dv-${randomUUID().slice(0, 8)}`,
      lesson_id: job.lesson_id,
      excerpt: job.payload.excerpt,
      question: job.payload.question,
      answer: job.result.answer,
      review_item_id: null,
    };
    studyOf(state, job.user_id).doubts.push(doubt);
    job.result.doubt = doubt;
  }
}

// Media made once per process with the machine's own tools.
const mediaCache = new Map();

function run(command, args) {
  return new Promise((resolve, reject) => {
    execFile(command, args, { timeout: 120_000 }, (error) => (error ? reject(error) : resolve()));
  });
}

async function madeWith(name, make) {
  if (!mediaCache.has(name)) {
    const made = (async () => {
      const dir = await mkdtemp(join(tmpdir(), 'quillmark-teaching-'));
      try {
        const file = join(dir, name);
        await make(file);
        return await readFile(file);
      } finally {
        await rm(dir, { recursive: true, force: true });
      }
    })();
    mediaCache.set(name, made);
    made.catch(() => mediaCache.delete(name));
  }
  return mediaCache.get(name);
}

const WEBVTT = [
  'WEBVTT',
  '',
  '00:00:00.000 --> 00:00:03.000',
  'A derivada mede a taxa de variação instantânea.',
  '',
  '00:00:03.000 --> 00:00:06.000',
  'Pense na inclinação da reta tangente ao gráfico.',
  '',
].join('\n');

const MEDIA = {
  'explicacao.wav': { type: 'audio/wav', make: (file) => run('espeak-ng', ['-v', 'pt-br', '-s', '150', '-w', file, NARRATION]) },
  'animacao.gif': {
    type: 'image/gif',
    make: (file) =>
      run('convert', [
        '-size', '240x120', '-delay', '40', '-loop', '0',
        'xc:#232532', '-fill', '#9184d9', '-draw', 'circle 40,60 40,80',
        '(', 'xc:#232532', '-fill', '#9184d9', '-draw', 'circle 120,60 120,80', ')',
        '(', 'xc:#232532', '-fill', '#9184d9', '-draw', 'circle 200,60 200,80', ')',
        file,
      ]),
  },
  'quadro.png': {
    type: 'image/png',
    make: (file) => run('convert', ['-size', '240x120', 'xc:#232532', '-fill', '#9184d9', '-draw', 'circle 40,60 40,80', file]),
  },
};

// The first tutor request starts making every file, so a media read later rarely waits for a tool.
let warmed = false;
function warmMedia() {
  if (warmed) return;
  warmed = true;
  for (const [name, media] of Object.entries(MEDIA)) madeWith(name, media.make).catch(() => {});
}

export default function registerTeaching(router) {
  function route(method, path, family, handler) {
    router[method](path, (ctx) => {
      warmMedia();
      if (injectedFailure(ctx, 'teaching_failures', family, UNAVAILABLE)) return undefined;
      return handler(ctx, teachingOf(ctx.state, ctx.user.user_id));
    });
  }

  const jobOf = (ctx, mine) => {
    const job = mine.jobs.find((j) => sameId(j.id, ctx.params.job));
    if (!job) ctx.json(404, JOB_NOT_FOUND);
    return job;
  };

  route('post', '/teaching/ask', 'ask', (ctx, mine) => {
    const body = ctx.body ?? {};
    const trackId = body.track_id;
    if (trackId === undefined || trackId === null || trackId === '') {
      return ctx.json(422, validationError('track_id', 'A trilha é obrigatória.'));
    }
    const key = text(body.idempotency_key);
    if (key && mine.keys[key]) {
      const earlier = mine.jobs.find((j) => sameId(j.id, mine.keys[key]));
      if (earlier) return publicJob(earlier);
    }
    const conversation = body.conversation_id && mine.conversations[body.conversation_id] ? String(body.conversation_id) : `conv-${randomUUID().slice(0, 8)}`;
    mine.conversations[conversation] ??= [];
    const hint = body.hint === true;
    const questionIndex = hint && Number.isInteger(body.question_index) ? body.question_index : null;
    const job = {
      id: `tj-${randomUUID().slice(0, 8)}`,
      status: 'QUEUED',
      conversation_id: conversation,
      created_at: new Date().toISOString(),
      payload: { question: text(body.question), excerpt: text(body.excerpt) },
      user_id: ctx.user.user_id,
      track_id: String(trackId),
      lesson_id: body.lesson_id ?? null,
      hint,
      question_index: questionIndex,
      review_only: questionIndex !== null && body.review_only === true,
      format: chooseFormat(body),
      polls: 0,
    };
    mine.jobs.push(job);
    if (key) mine.keys[key] = job.id;
    return publicJob(job);
  });

  route('get', '/teaching/jobs/:job', 'jobs', (ctx, mine) => {
    const job = jobOf(ctx, mine);
    if (!job) return undefined;
    advance(job, ctx.state);
    return publicJob(job);
  });

  route('post', '/teaching/jobs/:job/feedback', 'feedback', (ctx, mine) => {
    const job = jobOf(ctx, mine);
    if (!job) return undefined;
    const resolved = ctx.body?.resolved;
    if (typeof resolved !== 'boolean') {
      return ctx.json(422, validationError('resolved', 'Informe se a dúvida foi resolvida.'));
    }
    mine.feedback.push({ job_id: job.id, resolved });
    return { ok: true };
  });

  route('get', '/teaching/jobs/:job/media/:name', 'media', async (ctx, mine) => {
    const job = jobOf(ctx, mine);
    if (!job) return undefined;
    const name = ctx.params.name;
    const listed = (job.result?.files ?? []).some((file) => file.name === name);
    if (!listed) return ctx.json(404, { detail: 'Material não encontrado.' });
    if (name === 'legendas.vtt') return rawResponse(WEBVTT, { contentType: 'text/vtt; charset=utf-8' });
    const media = MEDIA[name];
    try {
      return rawResponse(await madeWith(name, media.make), { contentType: media.type });
    } catch {
      return ctx.json(503, { detail: 'O material ainda não pôde ser preparado.' });
    }
  });

  route('get', '/teaching/conversations/:id', 'conversations', (ctx, mine) => {
    const messages = mine.conversations[ctx.params.id];
    if (!messages) return ctx.json(404, { detail: 'Conversa não encontrada.' });
    return { messages };
  });

  route('get', '/teaching/materials', 'materials', (ctx, mine) => {
    const trackId = ctx.query.get('track_id');
    const page = Math.max(1, Number.parseInt(ctx.query.get('page') ?? '1', 10) || 1);
    const ready = mine.jobs
      .filter((j) => j.status === 'READY' && !j.kind && (!trackId || sameId(j.track_id, trackId)))
      .reverse();
    const start = (page - 1) * MATERIALS_PAGE_SIZE;
    return { results: ready.slice(start, start + MATERIALS_PAGE_SIZE).map(publicJob), has_more: ready.length > start + MATERIALS_PAGE_SIZE };
  });

  route('post', '/study/doubts/by-id/:doubt/review-item', 'review', (ctx) => {
    const study = studyOf(ctx.state, ctx.user.user_id);
    const doubt = study.doubts.find((d) => sameId(d.id, ctx.params.doubt));
    if (!doubt) return ctx.json(404, { detail: 'Dúvida não encontrada.' });
    doubt.review_item_id ??= `rv-${randomUUID().slice(0, 8)}`;
    return { item_id: doubt.review_item_id };
  });
}
