import { ApiError } from './apiClient';
import { failureText } from './failureText';

const FALLBACK = 'Falha na operação.';

test.each<[string, unknown, string]>([
  ['an error message', new Error('Sem rede'), 'Sem rede'],
  ['an error without a message', new Error(''), FALLBACK],
  ['the detail of a refusal', new ApiError('HTTP 409', 409, 'Nome já usado'), 'Nome já usado'],
  ['a refusal with an object detail, by its message', new ApiError('Pedido inválido', 422, [{ loc: ['body'] }]), 'Pedido inválido'],
  ['the bridge’s bare text', 'Link externo inválido.', 'Link externo inválido.'],
  ['a blank bare text', '  ', FALLBACK],
  ['an object with a message', { message: 'Tempo esgotado' }, 'Tempo esgotado'],
  ['an object with a non-text message', { message: 42 }, FALLBACK],
  ['nothing', undefined, FALLBACK],
  ['null', null, FALLBACK],
  ['a number', 500, FALLBACK],
])('%s', (_name, error, text) => {
  expect(failureText(error, FALLBACK)).toBe(text);
});
