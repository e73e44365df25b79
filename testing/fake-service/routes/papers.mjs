// The user's papers for the paper review page, from state.paper_reviews[user_id]
// (fixtures/demo/paper_reviews.json). Times may be relative ("@-3h", see game.mjs).
//
//   GET    /paper-reviews                 summaries, newest first
//   GET    /paper-reviews/:id             the full record
//   POST   /paper-reviews/upload          multipart {file, level, title?, force_new}: a PDF becomes a
//                                        paper with its layout read by poppler and a lecture made
//                                        from its text; the same file again answers the paper it made
//                                        (unless force_new); anything but a PDF is refused
//   POST   /paper-reviews/arxiv           {arxiv, level, force_new}: an arXiv id or abstract link
//   DELETE /paper-reviews/:id
//   POST   /paper-reviews/:id/regenerate  makes the lecture again from the paper's text blocks
//
// A lecture made here comes with its verification questions (one per section, at most four); a
// paper already answered keeps the questions it was graded on.
//
// Upload, import and regeneration take a moment (`paper_delays` {upload, arxiv, regenerate} in ms),
// so the page's busy states show. Tests make one family fail with `paper_failures`
// {list|get|upload|arxiv|delete|regenerate: status}.
//
// The other paper route modules use the store through `papersOf`, `findPaper`, `paperPdfOf` and
// `paperAnswer`. A record's PDF is, in order: the uploaded bytes, the committed file
// fixtures/papers/<pdf_fixture>.pdf, or a text PDF written from the record's `pages_meta`.
import { createHash } from 'node:crypto';
import { existsSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { injectedFailure } from '../helpers.mjs';
import { resolveTimes } from '../times.mjs';
import { looksLikePdf, readPdfLayout, textPdf } from '../paper-pdf.mjs';

const FIXTURE_DIR = join(dirname(fileURLToPath(import.meta.url)), '..', 'fixtures', 'papers');
const DEFAULT_DELAYS = { upload: 900, arxiv: 700, regenerate: 1200 };
const LEVEL_LABELS = {
  3: 'Nível 3 · Base didática e intuitiva',
  5: 'Nível 5 · Equilíbrio Intuição + Rigor',
  7: 'Nível 7 · Técnico e matemático',
  9: 'Nível 9 · Pesquisa avançada (Fronteira)',
};
// Fields of a record that stay inside the stand-in.
const INTERNAL = ['pdf_fixture', 'pdf_sha256'];

// What the stand-in "downloads" for an arXiv id it knows; any other id gets a generic abstract.
const ARXIV_CATALOGUE = {
  '1706.03762': {
    title: 'Attention Is All You Need',
    authors: ['Ashish Vaswani', 'Noam Shazeer', 'Niki Parmar', 'Jakob Uszkoreit', 'Llion Jones', 'Aidan N. Gomez', 'Łukasz Kaiser', 'Illia Polosukhin'],
    pages: [
      ['Attention Is All You Need', 'Ashish Vaswani, Noam Shazeer, Niki Parmar, Jakob Uszkoreit, Llion Jones, Aidan N. Gomez, Lukasz Kaiser, Illia Polosukhin', 'Abstract', 'The dominant sequence transduction models are based on complex recurrent or convolutional neural networks. We propose a new simple network architecture, the Transformer, based solely on attention mechanisms, dispensing with recurrence and convolutions entirely.'],
      ['3 Model Architecture', 'The encoder maps an input sequence of symbol representations to a sequence of continuous representations. Given these, the decoder generates an output sequence one element at a time.', '3.2 Attention', 'Attention(Q, K, V) = softmax(Q K^T / sqrt(d_k)) V. We scale the dot products by 1/sqrt(d_k) so that the softmax does not saturate for large d_k.'],
      ['6 Results', 'On the WMT 2014 English-to-German translation task the big transformer model establishes a new state of the art BLEU score of 28.4, at a fraction of the training cost of the best previous models.', '7 Conclusion', 'We presented the Transformer, the first sequence transduction model based entirely on attention, replacing the recurrent layers most commonly used in encoder-decoder architectures.'],
    ],
  },
};

export function papersOf(app, userId) {
  app.state.paper_reviews ??= {};
  app.state.paper_reviews[userId] ??= [];
  return app.state.paper_reviews[userId];
}

export function findPaper(app, userId, id) {
  return papersOf(app, userId).find((paper) => String(paper.id) === String(id)) ?? null;
}

function filesOf(app) {
  app.paperFiles ??= new Map();
  return app.paperFiles;
}

const fileKey = (userId, id) => `${userId}\u0000${id}`;

/** The bytes of a paper's PDF, or null when the paper is unknown or holds no PDF. */
export function paperPdfOf(app, userId, id) {
  const paper = findPaper(app, userId, id);
  if (!paper || !paper.has_pdf) return null;
  const files = filesOf(app);
  const key = fileKey(userId, paper.id);
  if (!files.has(key)) {
    const committed = paper.pdf_fixture ? join(FIXTURE_DIR, `${paper.pdf_fixture}.pdf`) : null;
    files.set(key, committed && existsSync(committed) ? readFileSync(committed) : textPdf(pagesMetaOf(paper)));
  }
  return files.get(key);
}

// A demo record may take its layout from the committed file beside its PDF.
function pagesMetaOf(paper) {
  if (Array.isArray(paper.pages_meta) && paper.pages_meta.length > 0) return paper.pages_meta;
  const layoutFile = paper.pdf_fixture ? join(FIXTURE_DIR, `${paper.pdf_fixture}.layout.json`) : null;
  if (layoutFile && existsSync(layoutFile)) {
    paper.pages_meta = JSON.parse(readFileSync(layoutFile, 'utf8')).pages_meta ?? [];
    return paper.pages_meta;
  }
  return [];
}

/** The record as the service answers it: times resolved, counts filled, internal fields left out. */
export function paperAnswer(paper) {
  pagesMetaOf(paper);
  const answer = resolveTimes(paper);
  for (const key of INTERNAL) delete answer[key];
  answer.zoom_count = Array.isArray(paper.zooms) ? paper.zooms.length : 0;
  return answer;
}

function summaryOf(paper) {
  const full = paperAnswer(paper);
  const keep = ['id', 'title', 'authors', 'source_kind', 'arxiv_id', 'level', 'level_label', 'has_pdf', 'pdf_filename', 'page_count', 'status', 'created_at', 'answered_at', 'score_correct', 'score_total', 'exp_awarded', 'zoom_count', 'linked_track_id'];
  const summary = Object.fromEntries(keep.filter((key) => key in full).map((key) => [key, full[key]]));
  summary.sections = (full.sections ?? []).map((section) => ({ id: section.id, title: section.title }));
  return summary;
}

const newestFirst = (a, b) => Date.parse(b.created_at) - Date.parse(a.created_at);

const failed = (ctx, family) => injectedFailure(ctx, 'paper_failures', family, 'O serviço de artigos está indisponível no momento. Tente de novo em instantes.');

function pause(ctx, family) {
  const ms = ctx.state.paper_delays?.[family] ?? DEFAULT_DELAYS[family];
  return ms > 0 ? new Promise((resolve) => setTimeout(resolve, ms)) : Promise.resolve();
}

function levelOf(value) {
  const level = Number.parseInt(String(value ?? ''), 10);
  return Number.isInteger(level) && level >= 1 && level <= 10 ? level : 5;
}

let paperCounter = 0;
function newPaperId() {
  paperCounter += 1;
  return `ppr-${Date.now().toString(36)}-${paperCounter}`;
}

const clip = (text, max) => (text.length > max ? `${text.slice(0, max - 1).trimEnd()}…` : text);
const firstSentence = (text) => clip(/^.*?[.!?](\s|$)/.exec(text)?.[0].trim() ?? text, 180);
const HEADING = /^(\d+(\.\d+)*|[IVX]+\.?)\s+\S|^(Resumo|Abstract|Introdu|Conclus|Refer)/i;
const round = (n) => Math.round(n * 1000) / 1000;

function cameraAround(bbox) {
  const [x0, y0, x1, y1] = bbox;
  const x = Math.max(0, x0 - 0.04);
  const y = Math.max(0, y0 - 0.03);
  return { x: round(x), y: round(y), w: round(Math.min(1, x1 + 0.04) - x), h: round(Math.min(1, y1 + 0.03) - y) };
}

/**
 * A lecture made from the paper's text blocks: a section at each heading (a page without one
 * continues the section before), a narrated step on each paragraph, at most six sections of
 * four steps. A paper without text gets no sections.
 */
export function lectureFromLayout(pagesMeta, paperTitle) {
  const sections = [];
  let current = null;
  for (const page of pagesMeta ?? []) {
    for (const block of page.blocks ?? []) {
      const text = String(block.text ?? '').replace(/\s+/g, ' ').trim();
      if (!text || !Array.isArray(block.bbox)) continue;
      if (page.page === 1 && text === paperTitle) continue;
      // Title, authors and affiliations come before the first paragraph of the first page.
      if (!current && page.page === 1 && text.length < 120 && !HEADING.test(text)) continue;
      const heading = text.length <= 80 && HEADING.test(text);
      if (heading || !current) {
        if (sections.length >= 6) return sections;
        current = {
          id: `sec-${sections.length + 1}`,
          title: heading ? text.replace(/^(\d+(\.\d+)*|[IVX]+\.?)\s+/, '') : page.page === 1 ? 'Visão geral' : `Página ${page.page}`,
          pages: [page.page],
          start_page: page.page,
          key_takeaway: '',
          professor_md: '',
          intuition_md: null,
          technical_md: null,
          source_anchor: '',
          symbols: [],
          presentation_steps: [],
        };
        sections.push(current);
        if (heading) continue;
      }
      if (!current.pages.includes(page.page)) current.pages.push(page.page);
      if (!current.key_takeaway) {
        current.key_takeaway = firstSentence(text);
        current.source_anchor = clip(text, 240);
      }
      current.professor_md = current.professor_md ? `${current.professor_md}\n\n${clip(text, 600)}` : clip(text, 600);
      if (current.presentation_steps.length < 4) {
        const n = current.presentation_steps.length + 1;
        current.presentation_steps.push({
          id: `${current.id}-st-${n}`,
          title: clip(firstSentence(text), 60),
          speech_md: clip(text, 320),
          page: page.page,
          camera: cameraAround(block.bbox),
          agent_annotations: [
            { id: `${current.id}-mk-${n}`, kind: n === 1 ? 'box' : 'underline', page: page.page, rect: block.bbox, color: '#9184d9', label: null, text: null },
          ],
          screen_note: clip(firstSentence(text), 80),
        });
      }
    }
  }
  return sections.filter((section) => section.presentation_steps.length > 0 || section.key_takeaway);
}

// Wrong answers for a question whose lecture has too few other sections to borrow from.
const FILLER_OPTIONS = [
  'A seção apenas repete o título do artigo, sem nenhuma afirmação própria.',
  'O texto afirma que o problema não admite nenhuma medida ou verificação.',
  'A seção descreve um resultado oposto ao que o artigo defende.',
];

/**
 * The verification of a generated lecture: one question on each of the first four sections that
 * teach something, asking for the sentence that sums the section up. The right option is the
 * section's own takeaway, the others come from the other sections (or the fillers above); the
 * right one moves from place to place so that the answers are not all the same letter.
 */
export function questionsFromLecture(sections) {
  const taught = (sections ?? []).filter((section) => section.key_takeaway);
  return taught.slice(0, 4).map((section, i) => {
    const others = taught.filter((other) => other !== section).map((other) => other.key_takeaway);
    const wrong = [...new Set([...others, ...FILLER_OPTIONS])].filter((text) => text !== section.key_takeaway).slice(0, 3);
    const answerIndex = i % (wrong.length + 1);
    const options = [...wrong];
    options.splice(answerIndex, 0, section.key_takeaway);
    return {
      prompt: `Qual destas frases resume a seção “${section.title}”?`,
      options,
      answer_index: answerIndex,
      explanation: `A seção “${section.title}” diz: ${section.key_takeaway}`,
      bloom: 'compreender',
      concepts: [],
    };
  });
}

function generateLecture(paper) {
  const sections = lectureFromLayout(pagesMetaOf(paper), paper.title);
  paper.grounding = { ...(paper.grounding ?? {}) };
  if (sections.length === 0) {
    paper.status = 'LESSON_FAILED';
    paper.sections = [];
    paper.grounding.generation = { error: 'o PDF não tem texto extraível (páginas digitalizadas?)', sections_failed: [] };
    return false;
  }
  paper.status = 'READY';
  paper.sections = sections;
  paper.grounding.generation = { error: null, sections_failed: [] };
  // A paper already answered keeps the questions it was graded on.
  if (!paper.answered_at) {
    paper.questions = questionsFromLecture(sections);
    paper.answers = null;
  }
  if (!paper.summary_5c) {
    const first = sections[0];
    paper.summary_5c = { problem_solved: first.key_takeaway, tldr: null, context: null, contributions: sections.slice(1, 4).map((s) => s.key_takeaway).filter(Boolean), correctness: null, category: 'Artigo enviado' };
  }
  return true;
}

function newPaper({ title, authors = [], level, sourceKind, arxivId = null, filename = null }) {
  return {
    id: newPaperId(),
    title,
    authors,
    source_kind: sourceKind,
    arxiv_id: arxivId,
    level,
    level_label: LEVEL_LABELS[level] ?? `Nível ${level}`,
    has_pdf: true,
    pdf_filename: filename,
    page_count: 1,
    pages_meta: [],
    created_at: new Date().toISOString(),
    status: 'READY',
    sections: [],
    prerequisites_dag: [],
    summary_5c: null,
    questions: [],
    answers: null,
    answered_at: null,
    zooms: [],
    zoom_count: 0,
    user_annotations: [],
    linked_track_id: null,
    grounding: { generation: { error: null, sections_failed: [] } },
  };
}

// "1706.03762", "arXiv:1706.03762v7", "https://arxiv.org/abs/1706.03762", ".../pdf/1706.03762v2",
// and old-style "hep-th/9901001" ids.
export function parseArxivId(text) {
  const value = String(text ?? '').trim();
  const modern = /^(?:arxiv:\s*)?(\d{4}\.\d{4,5})(v\d+)?$/i.exec(value) ?? /^(?:https?:\/\/)?(?:www\.|export\.)?arxiv\.org\/(?:abs|pdf)\/(\d{4}\.\d{4,5})(v\d+)?(?:\.pdf)?\/?$/i.exec(value);
  if (modern) return modern[1];
  const old = /^(?:arxiv:\s*)?([a-z-]+(?:\.[A-Z]{2})?\/\d{7})(v\d+)?$/i.exec(value) ?? /^(?:https?:\/\/)?(?:www\.)?arxiv\.org\/(?:abs|pdf)\/([a-z-]+(?:\.[A-Z]{2})?\/\d{7})(v\d+)?\/?$/i.exec(value);
  return old ? old[1] : null;
}

function arxivPages(arxivId) {
  const known = ARXIV_CATALOGUE[arxivId];
  const texts = known?.pages ?? [[`arXiv:${arxivId}`, 'Autores do arXiv', 'Resumo', `Texto de demonstração do artigo ${arxivId}: o serviço de teste não baixa arquivos da internet, então esta página resume o artigo em poucas linhas.`]];
  return texts.map((blocks, i) => ({
    page: i + 1,
    width: 612,
    height: 792,
    blocks: blocks.map((text, j) => {
      const y0 = 0.08 + j * 0.1;
      return { id: j === 0 && i === 0 ? 'p1-title' : `p${i + 1}-b${j + 1}`, text, bbox: [0.12, y0, 0.88, y0 + (text.length > 80 ? 0.08 : 0.03)] };
    }),
  }));
}

async function storeFile(app, userId, paper, bytes) {
  filesOf(app).set(fileKey(userId, paper.id), bytes);
  const layout = await readPdfLayout(bytes);
  if (layout) {
    paper.page_count = layout.page_count;
    paper.pages_meta = layout.pages_meta;
  }
  return layout;
}

export default function registerPapers(router, app) {
  app.onReset(() => filesOf(app).clear());

  router.get('/paper-reviews', (ctx) => {
    if (failed(ctx, 'list')) return undefined;
    return papersOf(app, ctx.user.user_id).map(summaryOf).sort(newestFirst);
  });

  router.post('/paper-reviews/upload', async (ctx) => {
    const fields = ctx.body?.__multipart ? ctx.body.fields : {};
    const file = fields.file;
    await pause(ctx, 'upload');
    if (failed(ctx, 'upload')) return undefined;
    if (!file || file.filename === undefined) return ctx.json(422, { detail: 'Envie o arquivo PDF no campo "file".' });
    if (!looksLikePdf(file.data)) return ctx.json(415, { detail: `O arquivo "${file.filename}" não é um PDF válido.` });
    const userId = ctx.user.user_id;
    const sha = createHash('sha256').update(file.data).digest('hex');
    const forceNew = fields.force_new?.value === 'true';
    const same = papersOf(app, userId).find((p) => p.pdf_sha256 === sha);
    if (same && !forceNew) return paperAnswer(same);

    const level = levelOf(fields.level?.value);
    const fallbackTitle = file.filename.replace(/\.pdf$/i, '').replace(/[-_]+/g, ' ').trim() || 'Artigo sem título';
    const paper = newPaper({ title: fields.title?.value?.trim() || fallbackTitle, level, sourceKind: 'pdf', filename: file.filename });
    paper.pdf_sha256 = sha;
    const layout = await storeFile(app, userId, paper, file.data);
    if (!layout) {
      filesOf(app).delete(fileKey(userId, paper.id));
      return ctx.json(422, { detail: `Não foi possível ler as páginas de "${file.filename}". O PDF pode estar corrompido ou protegido por senha.` });
    }
    const firstBlock = layout.pages_meta[0]?.blocks?.[0]?.text;
    if (!fields.title?.value?.trim() && firstBlock && firstBlock.length <= 160) paper.title = firstBlock;
    generateLecture(paper);
    papersOf(app, userId).unshift(paper);
    return paperAnswer(paper);
  });

  router.post('/paper-reviews/arxiv', async (ctx) => {
    const { arxiv, level, force_new: forceNew } = ctx.body ?? {};
    await pause(ctx, 'arxiv');
    if (failed(ctx, 'arxiv')) return undefined;
    const arxivId = parseArxivId(arxiv);
    if (!arxivId) {
      return ctx.json(422, { detail: 'Não reconheci um ID do arXiv. Use um ID como 1706.03762 ou o link da página do resumo (arxiv.org/abs/…).' });
    }
    const userId = ctx.user.user_id;
    const same = papersOf(app, userId).find((p) => p.source_kind === 'arxiv' && p.arxiv_id === arxivId);
    if (same && !forceNew) return paperAnswer(same);
    const known = ARXIV_CATALOGUE[arxivId];
    const paper = newPaper({
      title: known?.title ?? `Artigo arXiv ${arxivId}`,
      authors: known?.authors ?? [],
      level: levelOf(level),
      sourceKind: 'arxiv',
      arxivId,
      filename: `${arxivId.replace('/', '_')}.pdf`,
    });
    await storeFile(app, userId, paper, textPdf(arxivPages(arxivId)));
    generateLecture(paper);
    papersOf(app, userId).unshift(paper);
    return paperAnswer(paper);
  });

  router.get('/paper-reviews/:id', (ctx) => {
    if (failed(ctx, 'get')) return undefined;
    const paper = findPaper(app, ctx.user.user_id, ctx.params.id);
    if (!paper) return ctx.json(404, { detail: 'Artigo não encontrado.' });
    return paperAnswer(paper);
  });

  router.delete('/paper-reviews/:id', (ctx) => {
    if (failed(ctx, 'delete')) return undefined;
    const list = papersOf(app, ctx.user.user_id);
    const at = list.findIndex((paper) => String(paper.id) === String(ctx.params.id));
    if (at < 0) return ctx.json(404, { detail: 'Artigo não encontrado.' });
    const [removed] = list.splice(at, 1);
    filesOf(app).delete(fileKey(ctx.user.user_id, removed.id));
    return { deleted: true, id: removed.id };
  });

  router.post('/paper-reviews/:id/regenerate', async (ctx) => {
    const paper = findPaper(app, ctx.user.user_id, ctx.params.id);
    if (!paper) return ctx.json(404, { detail: 'Artigo não encontrado.' });
    await pause(ctx, 'regenerate');
    if (failed(ctx, 'regenerate')) return undefined;
    if (!generateLecture(paper)) {
      return ctx.json(422, { detail: 'Não foi possível gerar a aula: o PDF não tem texto extraível.' });
    }
    return paperAnswer(paper);
  });
}
