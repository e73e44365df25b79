import { describe, expect, it } from 'vitest';
import { ApiError } from '../core/apiClient';
import { ReviewSessionController, type ReviewSessionApi } from './reviewSessionController';
import { LOAD_FAILED_TEXT } from './reviewSession';

function refusing(failure: unknown): ReviewSessionApi {
  const refuse = () => Promise.reject(failure);
  return { getReviewDue: refuse, reviewFlashcard: refuse, reviewQuiz: refuse };
}

describe('a failed load of the due reviews', () => {
  it.each<[string, unknown, string]>([
    ['an error, by its message', new Error('Sem rede'), 'Sem rede'],
    ['a refusal, by its detail', new ApiError('HTTP 409', 409, 'Revisões indisponíveis'), 'Revisões indisponíveis'],
    ['the host’s bare text, as it is', 'Serviço fora do ar.', 'Serviço fora do ar.'],
    ['anything else, by the page’s own text', undefined, LOAD_FAILED_TEXT],
  ])('shows %s', async (_name, failure, text) => {
    const controller = new ReviewSessionController(refusing(failure));
    await controller.load();
    expect(controller.getState()).toMatchObject({ error: text, loading: false });
  });
});
