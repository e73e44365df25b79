import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { makeConcept } from '../../test/studyRecords';
import type { ConceptMastery } from './kitRecords';
import type { ConceptGroup } from './conceptLayout';
import { KnowledgeGraph, measureLine } from './KnowledgeGraph';

const track: ConceptGroup = {
  titulo: 'Cálculo I',
  conceitos: [
    makeConcept({ name: 'Limites', p_know: 0.85, opportunities: 10, correct: 9 }),
    makeConcept({ name: 'Derivada', parents: ['Limites'], p_know: 0.4, opportunities: 6, correct: 2, track_id: 'trk-9' }),
    makeConcept({ name: 'Integral', parents: ['Derivada', 'Fora do grupo'], p_know: 0.1, opportunities: 0 }),
  ],
};

const detail = () => within(screen.getByRole('complementary', { name: 'Conceito selecionado' }));
const node = (name: string) => screen.getByRole('button', { name: new RegExp(`${name}$`) });

describe('KnowledgeGraph', () => {
  it('draws the demo concepts without NaN, weakest observed selected first', () => {
    const demo = JSON.parse(readFileSync(resolve(__dirname, '../../../../testing/fake-service/fixtures/demo/study.json'), 'utf8'));
    const concepts: ConceptMastery[] = demo['u-demo'].concepts;
    const groups = ['trk-calculo', 'trk-fisica'].map((id) => ({ titulo: id, conceitos: concepts.filter((c) => c.track_id === id) }));
    const { container } = render(<KnowledgeGraph gruposTrilha={groups.slice(0, 1)} gruposGeral={groups} tituloTrilha="Cálculo I" />);
    const html = container.innerHTML;
    expect(html).not.toMatch(/NaN|undefined|Infinity/);
    expect(container.querySelectorAll('[data-edge]').length).toBeGreaterThan(5);
    const weakest = concepts.filter((c) => c.track_id === 'trk-calculo' && (c.opportunities ?? 0) > 0).sort((a, b) => a.p_know! - b.p_know!)[0];
    expect(detail().getByRole('heading')).toHaveTextContent(weakest.name);
  });

  it('shows the band, the measure, the four tiles and what a concept depends on', async () => {
    render(<KnowledgeGraph gruposTrilha={[track]} gruposGeral={[]} />);
    // Derivada is the weakest observed concept.
    expect(detail().getByText('FRACO · ESTUDE AQUI')).toBeInTheDocument();
    expect(detail().getByText('6 oportunidades medidas · 2 certas')).toBeInTheDocument();
    expect(detail().getAllByText(/%$/).map((t) => t.textContent)).toEqual(['40%', '20%', '20%', '10%']);
    expect(node('Derivada')).toHaveAttribute('aria-pressed', 'true');
    expect(node('Derivada')).toHaveTextContent('40');
    expect(node('Integral')).toHaveTextContent('·');
    // Edges to the selected concept are lit.
    expect(document.querySelector('[data-edge="Limites>Derivada"]')).toHaveAttribute('stroke', 'var(--color-accent-400)');
    expect(document.querySelector('[data-edge="Derivada>Integral"]')).toHaveAttribute('stroke', 'var(--color-accent-400)');

    await userEvent.click(detail().getByRole('button', { name: 'Limites' }));
    expect(detail().getByRole('heading')).toHaveTextContent('Limites');
    expect(detail().getByText('nenhum: é raiz')).toBeInTheDocument();
    expect(document.querySelector('[data-edge="Derivada>Integral"]')).toHaveAttribute('stroke', '#3f424d');

    await userEvent.click(node('Integral'));
    expect(detail().getByText('AINDA NÃO OBSERVADO')).toBeInTheDocument();
    expect(detail().getByText('Crença vinda de propagação: nenhuma questão ainda.')).toBeInTheDocument();
    expect(detail().getByText(/Depende de:/)).toHaveTextContent('Depende de: Derivada');
  });

  it('asks for a lesson and the assistant with the concept, its group and track', async () => {
    const onRequestLesson = vi.fn();
    const onAskNode = vi.fn();
    const { rerender } = render(<KnowledgeGraph gruposTrilha={[track]} onRequestLesson={onRequestLesson} onAskNode={onAskNode} />);
    await userEvent.click(detail().getByRole('button', { name: 'Pedir lição sobre isto' }));
    await userEvent.click(detail().getByRole('button', { name: 'Perguntar ao Assistente' }));
    const expected = expect.objectContaining({ name: 'Derivada', grp: 'Cálculo I', trackId: 'trk-9' });
    expect(onRequestLesson).toHaveBeenCalledWith(expected);
    expect(onAskNode).toHaveBeenCalledWith(expected);

    rerender(<KnowledgeGraph gruposTrilha={[track]} onRequestLesson={onRequestLesson} lessonBusy />);
    expect(detail().getByRole('button', { name: 'Quillmark prepara a lição…' })).toBeDisabled();
    expect(detail().queryByRole('button', { name: 'Perguntar ao Assistente' })).toBeNull();
  });

  it('switches scope once the general groups arrive', async () => {
    const general: ConceptGroup[] = [track, { titulo: 'Física', conceitos: [makeConcept({ name: 'Ondas', p_know: 0.7 })] }];
    const { rerender } = render(<KnowledgeGraph gruposTrilha={[track]} gruposGeral={null} tituloTrilha="Cálculo I" />);
    expect(screen.getByRole('button', { name: 'Geral' })).toBeDisabled();
    expect(screen.getByRole('button', { name: 'Geral' })).toHaveAttribute('title', 'carregando…');
    expect(screen.getByRole('button', { name: 'Esta trilha' })).toHaveAttribute('title', 'Cálculo I');
    rerender(<KnowledgeGraph gruposTrilha={[track]} gruposGeral={general} tituloTrilha="Cálculo I" />);
    await userEvent.click(screen.getByRole('button', { name: 'Geral' }));
    expect(node('Ondas')).toBeInTheDocument();
    expect(screen.getByText('Física')).toBeInTheDocument();
  });

  it('shows the empty map without concepts, and no scope switch when told so', () => {
    render(<KnowledgeGraph gruposTrilha={[{ titulo: 't', conceitos: [] }]} mostrarEscopo={false} />);
    expect(screen.getByText('O mapa ainda não nasceu: ele cresce a cada lição respondida.')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Geral' })).toBeNull();
  });

  it.each<[number, number, string]>([
    [1, 1, '1 de 1 questão certa na Verificação'],
    [3, 2, '2 de 3 questões certas na Verificação'],
    [0, 0, 'Ainda não medido: responda a Verificação do artigo para ver seu acerto neste conceito.'],
  ])('counts right answers with %i opportunities in the "acertos" measure', (opportunities, correct, line) => {
    expect(measureLine(makeConcept({ opportunities, correct }), 'acertos')).toBe(line);
  });

  it('shows no tiles in the "acertos" measure', () => {
    render(<KnowledgeGraph gruposTrilha={[track]} medida="acertos" mostrarEscopo={false} />);
    expect(detail().getByText('2 de 6 questões certas na Verificação')).toBeInTheDocument();
    expect(detail().queryByText('P(SABE)')).toBeNull();
  });
});
