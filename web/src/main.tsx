import { bootstrap } from './core/bootstrap';

void bootstrap();
