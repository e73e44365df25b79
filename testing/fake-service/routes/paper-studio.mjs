// The paper studio's service side, over the papers of routes/papers.mjs:
//
//   POST /paper-reviews/:id/zoom                   {section_id, parent_zoom_id, zoom_kind, concept_name,
//                                                  excerpt, question, page_number, pdf_rect} → a PaperZoom,
//                                                  kept on the paper: the lecturer's explanation, where to
//                                                  look (the given rect, else the page's block that shares
//                                                  most words with the excerpt), a box and a margin note,
//                                                  two or three sub-concepts, the parent's depth + 1
//   POST /paper-reviews/zooms/:zoom/review-item    → {item_id}: a flashcard joins the study review items
//   POST /paper-reviews/:id/create-track           {concept_name, why_needed, domain, zoom_id, level}
//                                                  → {track}: the track joins the study tracks
//   POST /paper-reviews/:id/answer                 {answers, study_seconds} → {score, exp_awarded, paper};
//                                                  the character gets the EXP and 1 INT, the wrong answers
//                                                  become review items; a second answer is refused (409)
//   POST /paper-reviews/:id/tts                    {section_index, step_index, zoom_id} → WAV (espeak-ng,
//                                                  pt-BR) of the step's narration or the zoom's explanation
//
// Seeds: `paper_studio_failures` {zoom|review_item|create_track|answer|tts: status};
// `paper_tts: "tiny"` answers 100 bytes of audio (the page then speaks the text itself);
// `paper_zoom_delay` (ms, default 600) so the drawer's pending text shows.
import { randomUUID } from 'node:crypto';
import { injectedFailure, rawResponse, validationError } from '../helpers.mjs';
import { speak } from '../speech.mjs';
import { findPaper, paperAnswer, papersOf } from './papers.mjs';
import { earn } from '../ledger.mjs';
import { LEVEL_LABELS, studyOf } from './study.mjs';

const NOT_FOUND = { detail: 'Artigo não encontrado.' };
const UNAVAILABLE = 'O Professor está indisponível no momento. Tente de novo em instantes.';
const ZOOM_KINDS = new Set(['explain', 'prerequisite', 'intuition', 'math_derivation', 'example', 'custom', 'pdf_region']);
const MARK_COLOURS = { box: '#9184d9', note: '#4ecdc4' };

const text = (value) => (typeof value === 'string' ? value.trim() : '');
const round = (n) => Math.round(n * 10000) / 10000;
const clip = (value, max) => (value.length > max ? `${value.slice(0, max - 1).trimEnd()}…` : value);

const failed = (ctx, family) => injectedFailure(ctx, 'paper_studio_failures', family, UNAVAILABLE);

function paperOf(app, ctx) {
  const paper = findPaper(app, ctx.user.user_id, ctx.params.id);
  if (!paper) ctx.json(404, NOT_FOUND);
  return paper;
}

function validRect(value) {
  if (!Array.isArray(value) || value.length !== 4 || !value.every((n) => typeof n === 'number' && Number.isFinite(n))) return null;
  const [x0, y0, x1, y1] = value.map((n) => Math.min(1, Math.max(0, n)));
  return x1 > x0 && y1 > y0 ? [x0, y0, x1, y1] : null;
}

const words = (value) => new Set(String(value ?? '').toLowerCase().match(/[\p{L}\p{N}]{4,}/gu) ?? []);

/** The block of the page that shares most words with the excerpt (its first block on a tie). */
function blockFor(paper, page, excerpt) {
  const meta = (paper.pages_meta ?? []).find((p) => p.page === page);
  const blocks = (meta?.blocks ?? []).filter((b) => validRect(b.bbox));
  if (blocks.length === 0) return null;
  const wanted = words(excerpt);
  let best = blocks[0];
  let bestScore = -1;
  for (const block of blocks) {
    const score = [...words(block.text)].filter((w) => wanted.has(w)).length;
    if (score > bestScore) {
      best = block;
      bestScore = score;
    }
  }
  return best;
}

function cameraAround([x0, y0, x1, y1]) {
  const x = Math.max(0, x0 - 0.04);
  const y = Math.max(0, y0 - 0.03);
  return { x: round(x), y: round(y), w: round(Math.min(1, x1 + 0.04) - x), h: round(Math.min(1, y1 + 0.03) - y) };
}

function explanation(kind, name, excerpt, question, paper) {
  const quote = excerpt ? `O trecho diz: “${clip(excerpt, 160)}”.` : '';
  const about = `**${name}** é uma peça do argumento de *${paper.title}*.`;
  switch (kind) {
    case 'intuition':
      return `${about}\n\nPense numa analogia do dia a dia: a ideia é a mesma de um copo que vaza, em que só importa saber **quanto tempo** leva para esvaziar. ${quote}\n\n- Primeiro o modelo mental, depois a fórmula.\n- Guarde a pergunta: o que muda quando o tempo dobra?`;
    case 'math_derivation':
      return `${about}\n\nPasso a passo:\n\n1. Parta de $p = 2^{-\\Delta/h}$.\n2. Aplique $\\log_2$ nos dois lados: $\\log_2 p = -\\Delta/h$.\n3. Isole o intervalo: $\\Delta = -h\\,\\log_2 p$.\n\n${quote}`;
    case 'example':
      return `${about}\n\nExemplo numérico: com $h = 4$ dias e $\\Delta = 2$ dias, $p = 2^{-2/4} = 2^{-0{,}5} \\approx 0{,}71$. Com $\\Delta = 8$ dias, $p = 2^{-2} = 0{,}25$.\n\n${quote}`;
    case 'custom':
      return `Boa pergunta: *${clip(question, 140)}*\n\n${about} ${quote}\n\nA resposta curta: o termo vem da forma exponencial de base 2, que faz a chance cair pela **metade** a cada meia-vida.`;
    case 'pdf_region':
      return `${quote}\n\nO Professor destaca a região no PDF: ${about} Leia primeiro a frase marcada e depois volte à equação mais próxima.`;
    default:
      return `${about}\n\nPara acompanhar este ponto você precisa de uma base: o que significa uma grandeza **decair exponencialmente** e por que a base 2 é conveniente. ${quote}`;
  }
}

function subConceptsFor(paper, name) {
  const own = String(name).trim().toLowerCase();
  const fromPaper = (paper.prerequisites_dag ?? [])
    .filter((c) => String(c.name).trim().toLowerCase() !== own)
    .slice(0, 3)
    .map((c) => ({ name: c.name, why: clip(text(c.why_needed) || text(c.intuition_md), 140), question_hint: `Como ${c.name} aparece neste trecho?` }));
  if (fromPaper.length >= 2) return fromPaper;
  return [
    { name: 'Decaimento exponencial', why: 'A forma $2^{-t/h}$ por trás da meia-vida.', question_hint: 'Por que a curva nunca chega a zero?' },
    { name: 'Logaritmo na base 2', why: 'Desfaz a potência para isolar o tempo.', question_hint: null },
  ];
}

function makeZoom(paper, body) {
  const zooms = (paper.zooms ??= []);
  const parent = body.parent_zoom_id ? zooms.find((z) => String(z.id) === String(body.parent_zoom_id)) : null;
  const kind = ZOOM_KINDS.has(body.zoom_kind) ? body.zoom_kind : 'explain';
  const pageCount = Math.max(1, Number(paper.page_count) || (paper.pages_meta ?? []).length || 1);
  const asked = Number.isInteger(body.page_number) && body.page_number > 0 ? body.page_number : 1;
  const page = Math.min(asked, pageCount);
  const excerpt = text(body.excerpt);
  const name = text(body.concept_name) || clip(excerpt, 80) || 'Trecho do artigo';
  const rect = validRect(body.pdf_rect) ?? validRect(blockFor(paper, page, `${name} ${excerpt}`)?.bbox) ?? [0.1, 0.2, 0.9, 0.32];
  const id = `zm-${randomUUID().slice(0, 8)}`;
  const noteTop = rect[1];
  const zoom = {
    id,
    concept_name: name,
    excerpt,
    answer_md: explanation(kind, name, excerpt, text(body.question), paper),
    depth: parent ? (Number(parent.depth) || 1) + 1 : 1,
    zoom_kind: kind,
    section_id: text(body.section_id) || null,
    page_number: page,
    presentation_action: {
      page,
      camera: cameraAround(rect),
      agent_annotations: [
        { id: `mk-${id}-box`, kind: 'box', page, rect: rect.map(round), color: MARK_COLOURS.box, label: clip(name, 28), text: null },
        {
          id: `mk-${id}-note`,
          kind: 'margin_note',
          page,
          rect: [round(Math.max(0, rect[2] - 0.02)), round(noteTop), round(Math.min(1, rect[2] + 0.06)), round(Math.min(1, noteTop + 0.05))],
          color: MARK_COLOURS.note,
          label: 'Zoom Cognitivo',
          text: `Aqui está “${clip(name, 60)}”: ${kind === 'custom' ? 'a sua pergunta' : 'o ponto explicado'} no painel ao lado.`,
        },
      ],
    },
    sub_concepts: subConceptsFor(paper, name),
    parent_zoom_id: parent ? parent.id : null,
    review_item_id: null,
    spawned_track_id: null,
    created_at: new Date().toISOString(),
  };
  zooms.push(zoom);
  return zoom;
}

function plainSpeech(value) {
  return String(value ?? '')
    .replace(/\$\$([^$]*)\$\$/g, ' $1 ')
    .replace(/\$([^$]*)\$/g, ' $1 ')
    .replace(/\\[A-Za-z]+/g, ' ')
    .replace(/[`#*_~>{}[\]^]/g, ' ')
    .replace(/\s+/g, ' ')
    .trim()
    .slice(0, 700);
}

function narrationOf(paper, body) {
  if (body.zoom_id) {
    const zoom = (paper.zooms ?? []).find((z) => String(z.id) === String(body.zoom_id));
    return zoom ? plainSpeech(zoom.answer_md) : null;
  }
  const section = (paper.sections ?? [])[Number(body.section_index) || 0];
  if (!section) return null;
  const steps = Array.isArray(section.presentation_steps) ? section.presentation_steps : [];
  const step = steps[Number(body.step_index) || 0];
  if (steps.length > 0 && !step) return null;
  return plainSpeech(step?.speech_md || section.key_takeaway || section.title);
}

function awardExp(state, userId, amount, paper) {
  earn(state, userId, { amount, source: 'PAPER_REVIEW', detail: `Artigo revisado: ${clip(String(paper.title ?? 'artigo'), 60)}`, attributes: { INT: 1 } });
}

export default function registerPaperStudio(router, app) {
  router.post('/paper-reviews/:id/zoom', async (ctx) => {
    const delay = ctx.state.paper_zoom_delay ?? 600;
    if (delay > 0) await new Promise((resolve) => setTimeout(resolve, delay));
    if (failed(ctx, 'zoom')) return undefined;
    const paper = paperOf(app, ctx);
    if (!paper) return undefined;
    return makeZoom(paper, ctx.body ?? {});
  });

  router.post('/paper-reviews/zooms/:zoom/review-item', (ctx) => {
    if (failed(ctx, 'review_item')) return undefined;
    for (const paper of papersOf(app, ctx.user.user_id)) {
      const zoom = (paper.zooms ?? []).find((z) => String(z.id) === String(ctx.params.zoom));
      if (!zoom) continue;
      if (zoom.review_item_id) return { item_id: zoom.review_item_id };
      const item = {
        id: `rv-${randomUUID().slice(0, 8)}`,
        kind: 'flashcard_fact',
        track_id: paper.linked_track_id ?? null,
        bloom: 'compreender',
        lapses: 0,
        due: '@date',
        interval_days: 0,
        payload: { front: zoom.concept_name, back: clip(String(zoom.answer_md ?? ''), 400), hint: clip(String(zoom.excerpt ?? ''), 120) },
      };
      studyOf(ctx.state, ctx.user.user_id).review_items.push(item);
      zoom.review_item_id = item.id;
      return { item_id: item.id };
    }
    return ctx.json(404, { detail: 'Zoom não encontrado.' });
  });

  router.post('/paper-reviews/:id/create-track', (ctx) => {
    if (failed(ctx, 'create_track')) return undefined;
    const paper = paperOf(app, ctx);
    if (!paper) return undefined;
    const body = ctx.body ?? {};
    const title = text(body.concept_name);
    if (!title) return ctx.json(422, validationError('concept_name', 'Informe o conceito da trilha.'));
    const level = Number.isInteger(body.level) && body.level >= 1 && body.level <= 10 ? body.level : 4;
    const track = {
      id: `trk-${randomUUID().slice(0, 8)}`,
      title,
      topic: [title, text(body.domain)].filter(Boolean).join(' · '),
      guidance: [text(body.why_needed), `Criada a partir do artigo “${paper.title}”.`].filter(Boolean).join(' '),
      status: 'ACTIVE',
      level,
      level_label: LEVEL_LABELS[level],
      questions_per_lesson: 4,
      lessons_generated: 0,
      lessons_answered: 0,
      total_questions: 0,
      accuracy: 0,
      streak_days: 0,
      max_level_reached: level,
      extensions: [],
      source_paper_id: paper.id,
    };
    studyOf(ctx.state, ctx.user.user_id).tracks.push(track);
    paper.linked_track_id = track.id;
    const zoom = body.zoom_id ? (paper.zooms ?? []).find((z) => String(z.id) === String(body.zoom_id)) : null;
    if (zoom) zoom.spawned_track_id = track.id;
    app.pushEvent(ctx.user.user_id, { event_type: 'STUDY', event: 'TRACK_CREATED', metadata: { track_id: track.id } });
    return { track, paper_id: paper.id };
  });

  router.post('/paper-reviews/:id/answer', (ctx) => {
    if (failed(ctx, 'answer')) return undefined;
    const paper = paperOf(app, ctx);
    if (!paper) return undefined;
    if (paper.answered_at) return ctx.json(409, { detail: 'Este artigo já foi revisado: a Verificação só pode ser respondida uma vez.' });
    const questions = Array.isArray(paper.questions) ? paper.questions : [];
    if (questions.length === 0) return ctx.json(409, { detail: 'Este artigo não tem questões para responder.' });
    const answers = ctx.body?.answers;
    if (!Array.isArray(answers) || answers.length !== questions.length || !answers.every((a) => Number.isInteger(a) && a >= -1)) {
      return ctx.json(422, validationError('answers', 'Uma resposta por questão (-1 para em branco).'));
    }
    let correct = 0;
    const study = studyOf(ctx.state, ctx.user.user_id);
    questions.forEach((q, i) => {
      if (answers[i] === q.answer_index) {
        correct += 1;
        return;
      }
      study.review_items.push({
        id: `rv-${randomUUID().slice(0, 8)}`,
        kind: 'quiz',
        track_id: paper.linked_track_id ?? null,
        bloom: q.bloom ?? 'compreender',
        lapses: 0,
        due: '@date+1d',
        interval_days: 1,
        payload: { prompt: q.prompt, options: q.options, answer_index: q.answer_index, explanation: q.explanation ?? '' },
      });
    });
    const exp = 10 + 15 * correct;
    Object.assign(paper, {
      answers: [...answers],
      answered_at: new Date().toISOString(),
      score_correct: correct,
      score_total: questions.length,
      exp_awarded: exp,
      study_seconds: Number.isFinite(ctx.body?.study_seconds) ? ctx.body.study_seconds : null,
    });
    awardExp(ctx.state, ctx.user.user_id, exp, paper);
    app.pushEvent(ctx.user.user_id, { event_type: 'EXP', event: 'AWARDED', metadata: { amount: exp, source: 'PAPER_REVIEW' } });
    return { score: { correct, total: questions.length }, exp_awarded: exp, paper: paperAnswer(paper) };
  });

  router.post('/paper-reviews/:id/tts', async (ctx) => {
    if (failed(ctx, 'tts')) return undefined;
    const paper = paperOf(app, ctx);
    if (!paper) return undefined;
    const narration = narrationOf(paper, ctx.body ?? {});
    if (!narration) return ctx.json(404, { detail: 'Nada para narrar neste passo.' });
    if (ctx.state.paper_tts === 'tiny') return rawResponse(Buffer.alloc(100), { contentType: 'audio/wav' });
    try {
      return rawResponse(await speak(narration), { contentType: 'audio/wav', headers: { 'Cache-Control': 'no-store' } });
    } catch {
      return ctx.json(503, { detail: 'A voz do Professor está indisponível agora.' });
    }
  });
}
