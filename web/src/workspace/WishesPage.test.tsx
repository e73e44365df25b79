import { act, fireEvent, screen, within } from '@testing-library/react';
import { renderStrict } from '../test/renderStrict';
import { fakeApi } from '../test/fakeApi';
import { settle } from '../test/settle';
import { makeWish, makeWishQuest } from '../test/workspaceRecords';
import { WishCard } from './WishCard';
import WishesPage from './WishesPage';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));
vi.mock('../core/apiClient', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../core/apiClient')>()),
  cacheUserId: () => 'u-ana',
}));

beforeEach(() => {
  fakeApi.reset();
  localStorage.clear();
  fakeApi.answer('getWishQuests', []);
});

const cardTitles = () => screen.getAllByRole('article').map((a) => a.getAttribute('aria-label'));

describe('WishesPage', () => {
  it('lists active, then paused, then the rest, and pauses a wish', async () => {
    fakeApi.answer('listWishes', [
      makeWish({ id: 'a', title: 'Ler mais', status: 'COMPLETED' }),
      makeWish({ id: 'b', title: 'Correr', status: 'PAUSED' }),
      makeWish({ id: 'c', title: 'Japonês', status: 'ACTIVE' }),
    ]);
    renderStrict(<WishesPage />);
    expect(screen.getByText('Quillmark consulta os desejos da sua conta…')).toBeInTheDocument();
    await settle();
    expect(cardTitles()).toEqual(['Japonês', 'Correr', 'Ler mais']);
    fireEvent.click(within(screen.getByRole('article', { name: 'Japonês' })).getByRole('button', { name: /Pausar/ }));
    await settle();
    expect(fakeApi.callsOf('updateWish')).toEqual([['c', { status: 'PAUSED' }]]);
    // Two reads at mount (strict mode), one after the change.
    expect(fakeApi.callsOf('listWishes')).toHaveLength(3);
  });

  it('shows the stored wishes under the stale banner when the service is unreachable, until a retry reads again', async () => {
    fakeApi.answer('listWishes', [makeWish({ id: 'c', title: 'Japonês', status: 'ACTIVE' })]);
    const first = renderStrict(<WishesPage />);
    await settle();
    first.unmount();
    fakeApi.fail('listWishes', 503, 'Serviço indisponível');
    renderStrict(<WishesPage />);
    await settle();
    expect(screen.getByRole('status')).toHaveTextContent(/Conexão instável: exibindo os últimos dados disponíveis \(\d\d:\d\d\)\. Tentando reconectar\./);
    expect(cardTitles()).toEqual(['Japonês']);
    fakeApi.answer('listWishes', [makeWish({ id: 'c', title: 'Japonês', status: 'ACTIVE' }), makeWish({ id: 'd', title: 'Correr', status: 'PAUSED' })]);
    fireEvent.click(within(screen.getByRole('status')).getByRole('button', { name: 'Tentar agora' }));
    await settle();
    expect(screen.queryByText(/Conexão instável/)).toBeNull();
    expect(cardTitles()).toEqual(['Japonês', 'Correr']);
  });

  it('shows the empty state for a non-list answer and the error with retry on a failed first load', async () => {
    fakeApi.answer('listWishes', { results: [] });
    const { unmount } = renderStrict(<WishesPage />);
    await settle();
    expect(screen.getByText('Nenhum desejo registrado.')).toBeInTheDocument();
    unmount();
    localStorage.clear();
    fakeApi.fail('listWishes', 500, 'Serviço fora do ar');
    renderStrict(<WishesPage />);
    await settle();
    expect(screen.getByText('Serviço fora do ar')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Tentar novamente' })).toBeInTheDocument();
  });

  it('deletes only after confirming and reports a failure in an alert', async () => {
    fakeApi.answer('listWishes', [makeWish({ id: 'a', title: 'Correr' })]);
    fakeApi.fail('deleteWish', 500, 'Sem conexão');
    renderStrict(<WishesPage />);
    await settle();
    fireEvent.click(screen.getByRole('button', { name: /Apagar/ }));
    await settle();
    const confirm = screen.getByRole('alertdialog');
    expect(within(confirm).getByText('Apagar este desejo? Metas vinculadas serão canceladas.')).toBeInTheDocument();
    fireEvent.click(within(confirm).getByRole('button', { name: 'Apagar' }));
    await settle();
    expect(fakeApi.callsOf('deleteWish')).toEqual([['a']]);
    expect(within(screen.getByRole('alertdialog')).getByText('Falha: Sem conexão')).toBeInTheDocument();
    expect(cardTitles()).toEqual(['Correr']);
  });

  it('plans a trimmed wish, and keeps the text when planning fails', async () => {
    fakeApi.answer('listWishes', []);
    renderStrict(<WishesPage />);
    await settle();
    const field = screen.getByPlaceholderText('Um desejo… ex: aprender japonês');
    const submit = screen.getByRole('button', { name: 'Criar plano' });
    fireEvent.change(field, { target: { value: '   ' } });
    expect(submit).toBeDisabled();

    const held = fakeApi.hold('planWish');
    fireEvent.change(field, { target: { value: '  aprender japonês  ' } });
    fireEvent.click(submit);
    await held.called;
    expect(screen.getByRole('button', { name: 'Quillmark planeja…' })).toBeDisabled();
    expect(screen.getByText(/Quillmark pesquisa \(web, PT\+EN\)/)).toBeInTheDocument();
    await act(async () => held.reject(new Error('Tempo esgotado')));
    await settle();
    expect(fakeApi.callsOf('planWish')).toEqual([['aprender japonês', '']]);
    expect(screen.getByText('Tempo esgotado')).toBeInTheDocument();
    expect(field).toHaveValue('  aprender japonês  ');

    fakeApi.answer('planWish', {});
    fireEvent.click(screen.getByRole('button', { name: 'Criar plano' }));
    await settle();
    expect(field).toHaveValue('');
    // Two reads at mount (strict mode), one after the change.
    expect(fakeApi.callsOf('listWishes')).toHaveLength(3);
  });
});

describe('WishCard', () => {
  const noop = () => {};

  it('shows goals with their bars and the summary line', async () => {
    fakeApi.answer('getWishQuests', [
      makeWishQuest({ title: 'Hiragana', progress_current: 3, progress_total: 10, recurrence: 'CUSTOM', custom_days: [1, 3, 5], reward_exp_per_day: 20, objective_per_day: '10 caracteres' }),
      makeWishQuest({ title: 'Podcast', progress_current: 5, progress_total: 5 }),
    ]);
    renderStrict(<WishCard wish={makeWish({ plan_summary: '<b>Plano</b>' })} onDelete={noop} onUpdateStatus={noop} />);
    expect(screen.getByText('Consultando as metas do desejo…')).toBeInTheDocument();
    await settle();
    expect(screen.getByText('Custom (1,3,5) · +20 pontos/dia')).toBeInTheDocument();
    expect(screen.getByText('65% · janela 10d')).toBeInTheDocument();
    expect(screen.getByRole('progressbar', { name: 'Hiragana' })).toHaveAttribute('aria-valuenow', '30');
    expect(screen.getByText('<b>Plano</b>')).toBeInTheDocument();
    expect(screen.getByText('desde 05/03')).toBeInTheDocument();
  });

  it('offers only deletion for an unknown status, shown as active, and treats failed goals as none', async () => {
    fakeApi.fail('getWishQuests', 500, 'x');
    const onDelete = vi.fn();
    renderStrict(<WishCard wish={makeWish({ id: 'z', status: 'ARCHIVED' })} onDelete={onDelete} onUpdateStatus={noop} />);
    await settle();
    expect(screen.getByText('ATIVO')).toBeInTheDocument();
    expect(screen.getByText('Nenhuma meta vinculada.')).toBeInTheDocument();
    expect(screen.getAllByRole('button').map((b) => b.textContent?.trim())).toEqual(['Apagar']);
    fireEvent.click(screen.getByRole('button', { name: /Apagar/ }));
    expect(onDelete).toHaveBeenCalledWith('z');
  });

  it('drops goals that arrive for a wish no longer shown', async () => {
    const first = fakeApi.hold('getWishQuests');
    const { rerender } = renderStrict(<WishCard wish={makeWish({ id: 'a' })} onDelete={noop} onUpdateStatus={noop} />);
    await first.called;
    fakeApi.answer('getWishQuests', []);
    rerender(<WishCard wish={makeWish({ id: 'b' })} onDelete={noop} onUpdateStatus={noop} />);
    await settle();
    await act(async () => first.resolve([makeWishQuest({ title: 'Antiga' })]));
    await settle();
    expect(screen.queryByText('Antiga')).toBeNull();
    expect(screen.getByText('Nenhuma meta vinculada.')).toBeInTheDocument();
  });
});

describe('a wish of 10 MB texts', () => {
  it('cuts its title with the whole on hover and draws its description in part', async () => {
    const huge = 'desejo sem fim '.repeat(700_000);
    fakeApi.answer('listWishes', [makeWish({ id: 'w', title: huge, description: huge, status: 'ACTIVE' })]);
    const { container } = renderStrict(<WishesPage />);
    await settle();
    const card = screen.getByRole('article');
    expect(card.getAttribute('aria-label')!.length).toBeLessThanOrEqual(140);
    const heading = within(card).getByRole('heading');
    expect(heading.textContent!.length).toBeLessThanOrEqual(140);
    expect(heading.querySelector('[title]')!.getAttribute('title')).toMatch(/^desejo sem fim/);
    expect(within(card).getByRole('button', { name: 'Mostrar mais' })).toBeInTheDocument();
    expect(container.textContent!.length).toBeLessThan(20_000);
  });
});
