import { describe, expect, it } from 'vitest';
import { makeNode, makeTeachingJob, makeTeachingResult } from '../../test/studyRecords';
import { appendMaterials, jobPhase, mapLabel, materialTitle, mediaEntries, mindMapLayout, teachingFormatLabel } from './teaching';

describe('mindMapLayout', () => {
  it('walks the first root depth-first into levels and places them on the canvas', () => {
    // e comes before d in the list, but the walk meets d (under b) first.
    const nodes = [makeNode('a'), makeNode('b', 'a'), makeNode('c', 'a'), makeNode('e', 'c'), makeNode('d', 'b')];
    const { width, height, placed, edges } = mindMapLayout(nodes);
    expect([width, height]).toEqual([620, 435]);
    expect(placed.map(({ node, x, y }) => [node.id, x, y])).toEqual([
      ['a', 310, 55],
      ['b', 155, 200],
      ['c', 465, 200],
      ['d', 155, 345],
      ['e', 465, 345],
    ]);
    expect(edges.find((edge) => edge.to.node.id === 'b')?.path).toBe('M 310 79 C 310 130, 155 125, 155 176');
  });

  it('keeps the minimum size for one node and grows with the widest level', () => {
    expect(mindMapLayout([makeNode('a')])).toMatchObject({ width: 620, height: 200 });
    const wide = [makeNode('r'), ...['1', '2', '3', '4'].map((id) => makeNode(id, 'r'))];
    expect(mindMapLayout(wide)).toMatchObject({ width: 760, height: 290 });
    expect(mindMapLayout([])).toMatchObject({ width: 620, height: 200, placed: [] });
  });

  it('draws only the first root tree; orphans and repeated ids or cycles place nothing twice', () => {
    const cases = [
      { nodes: [makeNode('a'), makeNode('b'), makeNode('c', 'b')], placed: ['a'] },
      { nodes: [makeNode('a'), makeNode('x', 'missing'), makeNode('b', 'a')], placed: ['a', 'b'] },
      { nodes: [makeNode('a'), makeNode('b', 'a'), makeNode('b', 'a')], placed: ['a', 'b'] },
      { nodes: [makeNode('a'), makeNode('b', 'a'), makeNode('a', 'b')], placed: ['a', 'b'] },
    ];
    for (const { nodes, placed } of cases) expect(mindMapLayout(nodes).placed.map((p) => p.node.id)).toEqual(placed);
  });
});

describe('teaching rules', () => {
  it('cuts labels over 23 characters to 21 and an ellipsis', () => {
    const cases: [string, string][] = [
      ['a'.repeat(23), 'a'.repeat(23)],
      ['a'.repeat(24), `${'a'.repeat(21)}…`],
      ['', ''],
    ];
    for (const [label, drawn] of cases) expect(mapLabel(label)).toBe(drawn);
  });

  it('names formats, and unknown ones read "Explicação"', () => {
    expect(['gif', 'video', 'mindmap', 'outro', undefined].map((f) => teachingFormatLabel(f))).toEqual(['Animação', 'Vídeo', 'Mapa', 'Explicação', 'Explicação']);
    expect(['READY', 'ERROR', 'CANCELLED', 'QUEUED', 'WAITING', undefined].map((s) => jobPhase(s))).toEqual(['ready', 'failed', 'failed', 'running', 'running', 'running']);
  });

  it('selects the media a result shows', () => {
    const video = { name: 'v.mp4', kind: 'video' };
    const captions = { name: 'l.vtt', kind: 'captions' };
    const poster = { name: 'p.png', kind: 'poster' };
    const audio = { name: 'a.wav', kind: 'audio' };
    const gif = { name: 'g.gif', kind: 'gif' };
    const shown = (format: string, files: typeof video[]) =>
      mediaEntries(makeTeachingResult({ format, files })).map((e) => [e.file.name, e.captions?.name ?? null, e.poster?.name ?? null]);
    expect(shown('video', [video, captions, poster, audio])).toEqual([
      ['v.mp4', 'l.vtt', null],
      ['l.vtt', null, null],
    ]);
    expect(shown('audio', [audio])).toEqual([['a.wav', null, null]]);
    expect(shown('gif', [gif])).toEqual([['g.gif', null, null]]);
    expect(shown('gif', [poster, gif])).toEqual([['g.gif', null, 'p.png']]);
  });

  it('appends a later page without repeating ids, and titles an item by question, excerpt or default', () => {
    const list = [makeTeachingJob({ id: 1 }), makeTeachingJob({ id: 'b' })];
    expect(appendMaterials(list, [makeTeachingJob({ id: '1' }), makeTeachingJob({ id: 'c' }), makeTeachingJob({ id: 'c' })]).map((j) => j.id)).toEqual([1, 'b', 'c']);
    const titles = [
      { question: 'Q', excerpt: 'E' },
      { question: '', excerpt: 'E' },
      { question: null, excerpt: '' },
    ].map((payload) => materialTitle(makeTeachingJob({ payload })));
    expect(titles).toEqual(['Q', 'E', 'Explicação da aula']);
  });
});
