#!/usr/bin/env node
// Writes the stand-in service's demo paper: a small real PDF (one SVG per page, joined by
// rsvg-convert from librsvg2-bin) and its layout (the text blocks of every page with their
// rectangles as page fractions), which the demo paper's record points its cameras at.
//
//   node tools/make-demo-paper.mjs [out-dir]   (default testing/fake-service/fixtures/papers)
//
// Needs rsvg-convert and the Liberation fonts (fonts-liberation). Run it again after changing the text.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const OUT_DIR = resolve(process.argv[2] ?? join(ROOT, 'testing/fake-service/fixtures/papers'));
const NAME = 'meia-vida-da-memoria';

const W = 612;
const H = 792;
const MARGIN = 72;
const COLUMN = W - 2 * MARGIN;

// Advance widths of Times (Liberation Serif is metric-compatible), in thousandths of the font size.
const TIMES = {
  ' ': 250, a: 444, b: 500, c: 444, d: 500, e: 444, f: 333, g: 500, h: 500, i: 278, j: 278, k: 500, l: 278,
  m: 778, n: 500, o: 500, p: 500, q: 500, r: 333, s: 389, t: 278, u: 500, v: 500, w: 722, x: 500, y: 500,
  z: 444, A: 722, B: 667, C: 667, D: 722, E: 611, F: 556, G: 722, H: 722, I: 333, J: 389, K: 722, L: 611,
  M: 889, N: 722, O: 722, P: 556, Q: 722, R: 667, S: 556, T: 611, U: 722, V: 722, W: 944, X: 722, Y: 722,
  Z: 611, '.': 250, ',': 250, ':': 278, ';': 278, '(': 333, ')': 333, '[': 333, ']': 333, '-': 333,
  '%': 833, '/': 278, '=': 564, '+': 564, '·': 250, '—': 1000, '–': 500,
};
const BOLD_FACTOR = 1.06;

function textWidth(text, size, bold = false) {
  let units = 0;
  for (const ch of text.normalize('NFD').replace(/[\u0300-\u036f]/g, '')) units += TIMES[ch] ?? 500;
  return (units / 1000) * size * (bold ? BOLD_FACTOR : 1);
}

function wrap(text, size, width, bold) {
  const lines = [];
  let line = '';
  for (const word of text.split(/\s+/)) {
    const next = line ? `${line} ${word}` : word;
    if (line && textWidth(next, size, bold) > width) {
      lines.push(line);
      line = word;
    } else line = next;
  }
  if (line) lines.push(line);
  return lines;
}

const esc = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

// Each block: its id (p<page>-<name>), the text kept in the layout (TeX for formulas), and how it
// is drawn. `svg` draws a formula by hand; the rest is wrapped text.
const STYLES = {
  title: { size: 17, lead: 21, bold: true, align: 'center', after: 8 },
  authors: { size: 10.5, lead: 13, align: 'center', italic: true, after: 18 },
  abstractHead: { size: 11, lead: 14, bold: true, align: 'center', after: 4 },
  abstract: { size: 10.5, lead: 14, indent: 36, after: 18 },
  heading: { size: 13, lead: 16, bold: true, after: 7, before: 4 },
  body: { size: 11.5, lead: 15.5, after: 10 },
  equation: { size: 12, lead: 16, after: 11, before: 2 },
  caption: { size: 9.5, lead: 12, italic: true, after: 4, align: 'center' },
  ref: { size: 9.5, lead: 12.5, after: 3 },
};

const PAGES = [
  [
    ['title', 'title', 'Meia-vida da memória: regressão adaptativa para agendar revisões espaçadas'],
    ['authors', 'authors', 'Ana Beatriz Moreira · Rafael Nogueira — Universidade Estadual do Vale'],
    ['abstract-heading', 'abstractHead', 'Resumo'],
    [
      'abstract',
      'abstract',
      'Sistemas de revisão espaçada decidem quando cada item deve voltar ao estudante. Propomos um modelo que estima a meia-vida h de cada memória a partir do histórico de acertos e erros e agenda a próxima revisão quando a probabilidade prevista de lembrar cai a 0,85. Em 1,2 milhão de revisões de 8.400 estudantes, o modelo reduz em 31% o erro de previsão em relação ao sistema de Leitner e mantém a taxa de acerto com 22% menos revisões por dia.',
    ],
    ['intro-heading', 'heading', '1 Introdução'],
    [
      'intro-forgetting',
      'body',
      'A curva do esquecimento de Ebbinghaus mostra que a lembrança decai com o tempo e que cada revisão bem-sucedida torna o decaimento mais lento. Programas de flashcards exploram esse efeito com caixas fixas: um acerto promove o cartão para um intervalo maior e um erro o devolve ao início. As regras fixas ignoram a dificuldade de cada item e o ritmo de cada estudante.',
    ],
    [
      'intro-proposal',
      'body',
      'Este trabalho trata a meia-vida como uma quantidade aprendida. Cada item recebe um vetor de atributos (acertos, erros, dias desde a última revisão e a dificuldade do conteúdo), e um modelo log-linear prevê h. A revisão é marcada para o instante em que a lembrança prevista atinge um limiar escolhido pelo estudante.',
    ],
    [
      'intro-contributions',
      'body',
      'Contribuições: (i) um modelo de meia-vida treinável com um único passo de gradiente por revisão; (ii) um agendador que fixa a taxa de acerto desejada; (iii) uma avaliação com dados reais de uma plataforma de estudo.',
    ],
  ],
  [
    ['model-heading', 'heading', '2 Modelo de meia-vida'],
    [
      'model-decay',
      'body',
      'Seja Δ o tempo, em dias, desde a última revisão de um item. Supomos que a probabilidade de lembrar decai exponencialmente com a meia-vida h:',
    ],
    ['eq-recall', 'equation', 'p = 2^{-\\Delta/h} \\quad (1)', [['p = 2', ''], ['−Δ/h', 'sup']]],
    [
      'model-features',
      'body',
      'Quando Δ = h a probabilidade é exatamente 1/2. A meia-vida depende do histórico do item por meio de um vetor de atributos x e de pesos θ:',
    ],
    ['eq-halflife', 'equation', '\\hat{h}_\\theta = 2^{\\theta \\cdot x} \\quad (2)', [['ĥ', ''], ['θ', 'sub'], [' = 2', ''], ['θ·x', 'sup']]],
    [
      'model-base',
      'body',
      'O expoente em base 2 mantém h positiva e faz cada acerto multiplicar a meia-vida por um fator fixo, o que corresponde ao efeito de espaçamento observado em estudos de laboratório.',
    ],
    ['figure-curves', 'figure', 'Figura 1: Lembrança prevista p ao longo de Δ dias para meias-vidas h de 2, 4 e 8 dias.'],
    ['training-heading', 'heading', '3 Treinamento'],
    [
      'training-loss',
      'body',
      'Os pesos são ajustados minimizando o erro quadrático entre a lembrança observada e a prevista, com um termo que também aproxima a meia-vida inferida:',
    ],
    [
      'eq-loss',
      'equation',
      '\\ell = (p - \\hat{p}_\\theta)^2 + \\alpha (h - \\hat{h}_\\theta)^2 + \\lambda \\lVert \\theta \\rVert^2 \\quad (3)',
      [['ℓ = (p − p̂', ''], ['θ', 'sub'], [')', ''], ['2', 'sup'], [' + α (h − ĥ', ''], ['θ', 'sub'], [')', ''], ['2', 'sup'], [' + λ‖θ‖', ''], ['2', 'sup']],
    ],
    [
      'training-update',
      'body',
      'Usamos α = 0,01 e λ = 0,1. Com o gradiente da Equação 3, cada revisão atualiza θ em tempo constante, de modo que o modelo acompanha o estudante sem retreinamento em lote.',
    ],
  ],
  [
    ['experiments-heading', 'heading', '4 Experimentos'],
    [
      'experiments-data',
      'body',
      'Avaliamos o modelo em 1,2 milhão de revisões registradas durante seis meses. O conjunto foi dividido por estudante: 80% para treino e 20% para teste. Comparamos com o sistema de Leitner e com uma regressão logística sem a forma exponencial.',
    ],
    ['table-caption', 'caption', 'Tabela 1: Erro absoluto médio da lembrança prevista (menor é melhor).'],
    ['table', 'table', 'Leitner: 0,235 · Regressão logística: 0,187 · Meia-vida (este trabalho): 0,162'],
    [
      'experiments-results',
      'body',
      'O modelo de meia-vida teve o menor erro em todos os grupos de estudantes. Com o limiar de 0,85, o agendador manteve a taxa de acerto de 86% e pediu 22% menos revisões por dia que o sistema de Leitner.',
    ],
    ['conclusion-heading', 'heading', '5 Conclusão'],
    [
      'conclusion',
      'body',
      'Tratar a meia-vida da memória como uma quantidade aprendida dá ao agendador um controle direto sobre a taxa de acerto. Trabalhos futuros incluem atributos do conteúdo extraídos do texto e a interação entre itens relacionados.',
    ],
    ['references-heading', 'heading', 'Referências'],
    [
      'references',
      'ref',
      '[1] H. Ebbinghaus. Über das Gedächtnis. Duncker & Humblot, 1885.\n[2] S. Leitner. So lernt man lernen. Herder, 1972.\n[3] P. Pimsleur. A memory schedule. The Modern Language Journal, 51(2), 1967.',
    ],
  ],
];

const TABLE_ROWS = [
  ['Método', 'Erro médio'],
  ['Leitner', '0,235'],
  ['Regressão logística', '0,187'],
  ['Meia-vida (este trabalho)', '0,162'],
];

// A plot of p = 2^(-Δ/h) for three half-lives, with axes, ticks and its caption below.
function drawFigure(svg, top, caption) {
  const left = MARGIN + 110;
  const right = W - MARGIN - 90;
  const plotTop = top + 6;
  const plotBottom = top + 126;
  const days = 14;
  const px = (d) => left + ((right - left) * d) / days;
  const py = (p) => plotBottom - (plotBottom - plotTop) * p;
  svg.push(`<line x1="${left}" y1="${plotBottom}" x2="${right}" y2="${plotBottom}" stroke="#222" stroke-width="0.8"/>`);
  svg.push(`<line x1="${left}" y1="${plotTop}" x2="${left}" y2="${plotBottom}" stroke="#222" stroke-width="0.8"/>`);
  for (const d of [0, 7, 14]) {
    svg.push(`<text x="${px(d)}" y="${plotBottom + 11}" text-anchor="middle" font-family="Liberation Serif" font-size="8">${d}</text>`);
  }
  for (const p of [0, 0.5, 1]) {
    svg.push(`<text x="${left - 5}" y="${py(p) + 3}" text-anchor="end" font-family="Liberation Serif" font-size="8">${String(p).replace('.', ',')}</text>`);
  }
  svg.push(`<line x1="${left}" y1="${py(0.5)}" x2="${right}" y2="${py(0.5)}" stroke="#999" stroke-width="0.5" stroke-dasharray="3 2"/>`);
  svg.push(`<text x="${right + 6}" y="${plotBottom + 3}" font-family="Liberation Serif" font-size="8" font-style="italic">Δ (dias)</text>`);
  svg.push(`<text x="${left - 18}" y="${plotTop + 8}" font-family="Liberation Serif" font-size="9" font-style="italic">p</text>`);
  const curves = [
    [2, '#1f4e79', 'h = 2'],
    [4, '#b45309', 'h = 4'],
    [8, '#166534', 'h = 8'],
  ];
  for (const [h, colour, label] of curves) {
    const points = [];
    for (let d = 0; d <= days; d += 0.25) points.push(`${px(d).toFixed(1)},${py(2 ** (-d / h)).toFixed(1)}`);
    svg.push(`<polyline points="${points.join(' ')}" fill="none" stroke="${colour}" stroke-width="1.4"/>`);
    const at = Math.min(days, h * 1.6);
    svg.push(
      `<text x="${px(at) + 4}" y="${py(2 ** (-at / h)) - 4}" font-family="Liberation Serif" font-size="8" fill="${colour}">${label}</text>`,
    );
  }
  const captionTop = plotBottom + 22;
  const style = STYLES.caption;
  wrap(caption, style.size, COLUMN - 120, false).forEach((line, i) => {
    svg.push(`<text x="${W / 2}" y="${captionTop + style.lead * i + style.size}" text-anchor="middle" ${fontAttrs(style)}>${esc(line)}</text>`);
  });
  return captionTop + style.lead * wrap(caption, style.size, COLUMN - 120, false).length + 2;
}

const round4 = (v) => Math.round(v * 10000) / 10000;
const fraction = ([x0, y0, x1, y1]) => [round4(x0 / W), round4(y0 / H), round4(x1 / W), round4(y1 / H)];

function fontAttrs(style) {
  return `font-family="Liberation Serif" font-size="${style.size}"${style.bold ? ' font-weight="bold"' : ''}${
    style.italic ? ' font-style="italic"' : ''
  }`;
}

function layoutPage(blocks, pageNumber) {
  const svg = [];
  const meta = [];
  let y = MARGIN;
  for (const [name, kind, text, runs] of blocks) {
    const id = `p${pageNumber}-${name}`;
    if (kind === 'table') {
      const rowH = 15;
      const left = MARGIN + 90;
      const right = W - MARGIN - 90;
      const top = y;
      svg.push(`<line x1="${left}" y1="${top}" x2="${right}" y2="${top}" stroke="#222" stroke-width="0.8"/>`);
      TABLE_ROWS.forEach(([a, b], i) => {
        const base = top + rowH * (i + 1) - 4;
        const bold = i === 0 || i === TABLE_ROWS.length - 1 ? ' font-weight="bold"' : '';
        svg.push(`<text x="${left + 8}" y="${base}" font-family="Liberation Serif" font-size="10"${bold}>${esc(a)}</text>`);
        svg.push(
          `<text x="${right - 8}" y="${base}" text-anchor="end" font-family="Liberation Serif" font-size="10"${bold}>${esc(b)}</text>`,
        );
        if (i === 0) svg.push(`<line x1="${left}" y1="${top + rowH}" x2="${right}" y2="${top + rowH}" stroke="#222" stroke-width="0.5"/>`);
      });
      const bottom = top + rowH * TABLE_ROWS.length + 2;
      svg.push(`<line x1="${left}" y1="${bottom}" x2="${right}" y2="${bottom}" stroke="#222" stroke-width="0.8"/>`);
      meta.push({ id, text, bbox: fraction([left, top, right, bottom]) });
      y = bottom + 14;
      continue;
    }
    if (kind === 'figure') {
      const bottom = drawFigure(svg, y, text);
      meta.push({ id, text, bbox: fraction([MARGIN + 70, y, W - MARGIN - 70, bottom]) });
      y = bottom + 14;
      continue;
    }
    const style = STYLES[kind];
    y += style.before ?? 0;
    if (runs) {
      const spans = runs
        .map(([run, shift]) => {
          const attrs = shift === 'sup' ? ' baseline-shift="super" font-size="8.5"' : shift === 'sub' ? ' baseline-shift="sub" font-size="8.5"' : '';
          return `<tspan${attrs} font-style="italic">${esc(run)}</tspan>`;
        })
        .join('');
      const width = runs.reduce((sum, [run, shift]) => sum + textWidth(run, shift ? 8.5 : style.size), 0);
      const base = y + style.size;
      const number = text.match(/\((\d)\)$/)[1];
      svg.push(`<text x="${W / 2}" y="${base}" text-anchor="middle" ${fontAttrs(style)}>${spans}</text>`);
      svg.push(`<text x="${W - MARGIN}" y="${base}" text-anchor="end" ${fontAttrs(style)}>(${number})</text>`);
      const half = width / 2 + 6;
      meta.push({ id, text, bbox: fraction([W / 2 - half, y - 2, W - MARGIN, y + style.lead + 2]) });
      y += style.lead + style.after;
      continue;
    }
    const indent = style.indent ?? 0;
    const width = COLUMN - 2 * indent;
    const lines = text.split('\n').flatMap((part) => wrap(part, style.size, width, style.bold));
    let widest = 0;
    lines.forEach((line, i) => {
      const base = y + style.lead * i + style.size;
      const lineWidth = textWidth(line, style.size, style.bold);
      widest = Math.max(widest, lineWidth);
      const x = style.align === 'center' ? W / 2 : MARGIN + indent;
      const anchor = style.align === 'center' ? ' text-anchor="middle"' : '';
      svg.push(`<text x="${x}" y="${base}"${anchor} ${fontAttrs(style)}>${esc(line)}</text>`);
    });
    const height = style.lead * lines.length;
    const x0 = style.align === 'center' ? W / 2 - widest / 2 : MARGIN + indent;
    const x1 = style.align === 'center' ? W / 2 + widest / 2 : Math.min(W - MARGIN - indent, MARGIN + indent + widest);
    meta.push({ id, text: text.replace(/\n/g, ' '), bbox: fraction([x0 - 2, y - 1, x1 + 2, y + height + 2]) });
    y += height + style.after;
  }
  svg.push(
    `<text x="${W / 2}" y="${H - 40}" text-anchor="middle" font-family="Liberation Serif" font-size="9" fill="#555">${pageNumber}</text>`,
  );
  const doc = `<svg xmlns="http://www.w3.org/2000/svg" width="${W}pt" height="${H}pt" viewBox="0 0 ${W} ${H}">
<rect width="${W}" height="${H}" fill="#ffffff"/>
<g fill="#111111">
${svg.join('\n')}
</g>
</svg>
`;
  if (y > H - 60) throw new Error(`page ${pageNumber} overflows (${Math.round(y)} pt)`);
  return { doc, meta: { page: pageNumber, width: W, height: H, blocks: meta } };
}

const work = mkdtempSync(join(tmpdir(), 'demo-paper-'));
try {
  const laid = PAGES.map((blocks, i) => layoutPage(blocks, i + 1));
  const files = laid.map(({ doc }, i) => {
    const file = join(work, `page-${i + 1}.svg`);
    writeFileSync(file, doc);
    return file;
  });
  const pdf = join(OUT_DIR, `${NAME}.pdf`);
  execFileSync('rsvg-convert', ['-f', 'pdf', '-o', pdf, ...files]);
  const layout = { pdf_filename: `${NAME}.pdf`, page_count: laid.length, pages_meta: laid.map(({ meta }) => meta) };
  writeFileSync(join(OUT_DIR, `${NAME}.layout.json`), `${JSON.stringify(layout, null, 2)}\n`);
  console.log(`wrote ${pdf} and its layout (${laid.length} pages)`);
} finally {
  rmSync(work, { recursive: true, force: true });
}
