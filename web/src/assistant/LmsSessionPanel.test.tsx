import { screen } from '@testing-library/react';
import { renderStrict } from '../test/renderStrict';
import userEvent from '@testing-library/user-event';
import { fakeApi } from '../test/fakeApi';
import { LmsSessionPanel } from './LmsSessionPanel';

vi.mock('../core/api', () => import('../test/fakeApi').then((m) => m.apiModule()));

const SECRET = 'abcSECRET123';

beforeEach(() => {
  localStorage.clear();
  fakeApi.reset();
  fakeApi.answer('brightspaceStatus', { configured: true, valid: false });
});

async function fill(first: string, second = '') {
  const user = userEvent.setup();
  renderStrict(<LmsSessionPanel />);
  await user.click(await screen.findByRole('button', { name: 'Conectar sessão' }));
  const [a, b] = [screen.getByLabelText('d2lSessionVal'), screen.getByLabelText('d2lSecureSessionVal')];
  expect(a).toHaveAttribute('type', 'password');
  expect(a).toHaveAttribute('autocomplete', 'off');
  await user.type(a, first);
  if (second) await user.type(b, second);
  return { user, a: a as HTMLInputElement, b: b as HTMLInputElement };
}

test('a failure keeps the fields and shows the message', async () => {
  fakeApi.fail('brightspaceConnect', 422, 'Sessão do AVA inválida.');
  const { user, a } = await fill(`d2lSessionVal=${SECRET};`);
  await user.click(screen.getByRole('button', { name: 'Conectar' }));
  expect(await screen.findByText('❌ Sessão do AVA inválida.')).toBeInTheDocument();
  expect(a.value).toBe(`d2lSessionVal=${SECRET};`);
});

test('connecting sends one clean cookie text, empties the form and keeps the value nowhere', async () => {
  const warn = vi.spyOn(console, 'warn');
  const log = vi.spyOn(console, 'log');
  fakeApi.answer('brightspaceConnect', { user: 'Ana Souza' });
  const { user } = await fill(`d2lSecureSessionVal=zz; d2lSessionVal=${SECRET}; x=1`, 'd2lSecureSessionVal=sec;');
  fakeApi.answer('brightspaceStatus', { configured: true, valid: true, user: 'Ana Souza' });
  await user.keyboard('{Enter}');
  expect(await screen.findByText('✅ Conectado como Ana Souza.')).toBeInTheDocument();
  expect(fakeApi.callsOf('brightspaceConnect')).toEqual([[`d2lSessionVal=${SECRET}; d2lSecureSessionVal=sec`]]);
  expect(screen.queryByLabelText('d2lSessionVal')).toBeNull();
  expect(await screen.findByText('sessão ativa: Ana Souza')).toBeInTheDocument();
  expect(JSON.stringify({ ...localStorage })).not.toContain(SECRET);
  expect(JSON.stringify([...warn.mock.calls, ...log.mock.calls])).not.toContain(SECRET);
  // Opening the form again shows empty fields.
  await user.click(screen.getByRole('button', { name: 'Renovar sessão' }));
  expect((screen.getByLabelText('d2lSessionVal') as HTMLInputElement).value).toBe('');
});
