import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { makeOperation } from '../test/studyRecords';
import { GenerationBanner } from './GenerationBanner';
import { CONNECTION_ERROR_TEXT } from './lessonGeneration';
import type { StudyOperation } from './studyRecords';

const WAIT = 'Você pode sair desta tela. A lição aparecerá aqui quando estiver pronta.';
const OFFLINE = 'O andamento será atualizado assim que a conexão voltar.';

describe('GenerationBanner', () => {
  it.each<[string, StudyOperation | null, boolean, string | null, string | null]>([
    ['no operation', null, false, null, null],
    ['a succeeded operation', makeOperation({ status: 'SUCCEEDED' }), false, null, null],
    ['a start under way', null, true, null, 'Solicitando a próxima lição'],
    ['a queued operation', makeOperation({ status: 'QUEUED', progress: { stage: 'PREPARING' } }), false, null, 'Aguardando o início da preparação'],
    ['PREPARING', makeOperation({ progress: { stage: 'PREPARING' } }), false, null, 'Consultando fontes e preparando a lição'],
    ['GENERATING', makeOperation({ progress: { stage: 'GENERATING' } }), false, null, 'Escrevendo a aula'],
    ['VERIFYING', makeOperation({ progress: { stage: 'VERIFYING' } }), false, null, 'Conferindo as questões'],
    ['SAVING', makeOperation({ progress: { stage: 'SAVING' } }), false, null, 'Salvando a lição'],
    ['an unknown stage', makeOperation({ progress: { stage: 'POLISHING' } }), false, null, 'Preparando a próxima lição'],
    ['no progress', makeOperation({ progress: null }), false, null, 'Preparando a próxima lição'],
    ['only a connection error', null, false, CONNECTION_ERROR_TEXT, 'Preparando a próxima lição'],
  ])('%s', (_name, operation, starting, connectionError, title) => {
    const { container } = render(<GenerationBanner operation={operation} starting={starting} connectionError={connectionError} onRetry={() => {}} />);
    if (title === null) {
      expect(container).toBeEmptyDOMElement();
      return;
    }
    const banner = screen.getByRole('status');
    expect(banner).toHaveAttribute('aria-live', 'polite');
    expect(banner).toHaveTextContent(title);
    const working = starting || operation !== null;
    expect(banner).toHaveAttribute('aria-busy', String(working));
    expect(banner).toHaveTextContent(working ? WAIT : OFFLINE);
    expect(screen.queryByRole('button')).toBeNull();
    if (connectionError) expect(screen.getByText(connectionError)).toBeInTheDocument();
  });

  it.each<[string, string | null, boolean, string]>([
    ['with the service message', 'A fonte do PDF não pôde ser lida.', false, 'A fonte do PDF não pôde ser lida.'],
    ['without a message', null, false, 'Não foi possível concluir a preparação. Tente novamente.'],
    ['while the retry is starting', null, true, 'Não foi possível concluir a preparação. Tente novamente.'],
  ])('a failed operation %s is an alert with a retry', (_name, message, starting, line) => {
    const onRetry = vi.fn();
    const operation = makeOperation({ status: 'FAILED', error: message ? { code: 'X', message } : null });
    render(<GenerationBanner operation={operation} starting={starting} connectionError={CONNECTION_ERROR_TEXT} onRetry={onRetry} />);
    const banner = screen.getByRole('alert');
    expect(banner).toHaveTextContent('A lição ainda não ficou pronta');
    expect(banner).toHaveTextContent(line);
    expect(banner).toHaveTextContent(CONNECTION_ERROR_TEXT);
    const retry = screen.getByRole('button', { name: 'Tentar novamente' });
    expect(retry).toHaveProperty('disabled', starting);
    fireEvent.click(retry);
    expect(onRetry).toHaveBeenCalledTimes(starting ? 0 : 1);
  });
});
