import { fireEvent, render, screen } from '@testing-library/react';
import { fakeApi } from '../test/fakeApi';
import { settle } from '../test/settle';
import { Onboarding } from './Onboarding';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

beforeEach(() => fakeApi.reset());

const create = () => screen.getByRole('button', { name: 'Criar minha trilha' });
const field = () => screen.getByRole('textbox', { name: 'O que você quer aprender?' });

describe('Onboarding', () => {
  it('shows its texts as they are', () => {
    render(<Onboarding onClose={() => undefined} />);
    expect(screen.getByText('[ Despertar · 1 de 1 ]')).toBeInTheDocument();
    expect(screen.getByRole('heading', { name: 'Você foi escolhido comvocê.' })).toBeInTheDocument();
    expect(screen.getByText('O que você quer aprender? Quillmark cria sua primeira trilha e gera a lição do dia no seu nível.')).toBeInTheDocument();
    expect(field()).toHaveAttribute('placeholder', 'Ex: matemática do ENEM, inglês, React…');
  });

  it('marks the top-left and bottom-right corners of the dialog', () => {
    render(<Onboarding onClose={() => undefined} />);
    const marks = Array.from(screen.getByRole('dialog').querySelectorAll<HTMLElement>(':scope > [aria-hidden="true"]'));
    const corner = ({ style }: HTMLElement) => `${style.top ? 'top' : style.bottom ? 'bottom' : '?'}-${style.left ? 'left' : style.right ? 'right' : '?'}`;
    expect(marks.map(corner)).toEqual(['top-left', 'bottom-right']);
  });

  it('creates the track of a chosen chip and closes with true', async () => {
    const onClose = vi.fn();
    render(<Onboarding onClose={onClose} />);
    fireEvent.click(screen.getByRole('button', { name: 'React' }));
    expect(screen.getByRole('button', { name: 'React' })).toHaveAttribute('aria-pressed', 'true');
    fireEvent.click(create());
    await settle();
    expect(fakeApi.callsOf('createStudyTrack')).toEqual([[{ title: 'React', topic: 'React' }]]);
    expect(onClose).toHaveBeenCalledWith(true);
  });

  it('sends the trimmed text and keeps blanks from being sent', async () => {
    render(<Onboarding onClose={() => undefined} />);
    fireEvent.change(field(), { target: { value: '   ' } });
    expect(create()).toBeDisabled();
    fireEvent.change(field(), { target: { value: '  Cálculo I ' } });
    fireEvent.click(create());
    await settle();
    expect(fakeApi.callsOf('createStudyTrack')).toEqual([[{ title: 'Cálculo I', topic: 'Cálculo I' }]]);
  });

  it.each([
    [new Error('Limite de trilhas atingido.'), 'Limite de trilhas atingido.'],
    ['texto solto', 'Falha ao criar a trilha.'],
    [new TypeError('Load failed'), 'Sem conexão com o serviço. Verifique sua conexão.'],
  ])('a failed creation stays open with the message', async (failure, message) => {
    const onClose = vi.fn();
    fakeApi.fail('createStudyTrack', failure);
    render(<Onboarding onClose={onClose} />);
    fireEvent.change(field(), { target: { value: 'Física' } });
    fireEvent.click(create());
    await settle();
    expect(screen.getByRole('alert')).toHaveTextContent(message);
    expect(field()).toHaveValue('Física');
    expect(create()).toBeEnabled();
    expect(onClose).not.toHaveBeenCalled();
  });

  it('"Pular" closes with false and sends nothing; Escape does nothing', () => {
    const onClose = vi.fn();
    render(<Onboarding onClose={onClose} />);
    fireEvent.keyDown(field(), { key: 'Escape' });
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: 'Pular' }));
    expect(onClose).toHaveBeenCalledWith(false);
    expect(fakeApi.calls).toEqual([]);
  });
});
